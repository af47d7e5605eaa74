#include <gtest/gtest.h>

#include <string>

#include "platform/net/JsonReader.h"

using plat::JsonRead;
using plat::readJson;

namespace {

// Whatever the fast path reads must be what nlohmann's own reader makes of it.
TEST(JsonReader, ReadsAsNlohmannDoes) {
    const char* texts[] = {
        R"([128,{"turnSlot":2,"tile":{"n":7,"c":1,"okey":false}}])",
        R"({"b":1,"a":[],"c":{},"d":null,"e":"\u00e7\u0131","f":-3,"g":2.5,"h":1e3,"i":true})",
        R"("unauthorized")",
        "  42  ",
        R"({"k":1,"k":2})",                  // a repeated key keeps its last value
        "18446744073709551615",              // the largest unsigned
        "-9223372036854775808",              // the smallest signed
        "123456789012345678901234567890",    // beyond 64 bits: a float
        R"(["\u0000 inside"])",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        nlohmann::json ours;
        ASSERT_EQ(readJson(text, ours, 256), JsonRead::Ok);
        const nlohmann::json theirs = nlohmann::json::parse(text);
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(ours.dump(), theirs.dump());
        EXPECT_EQ(ours.type(), theirs.type());
    }
    // A number without a sign is unsigned, as nlohmann reads it.
    nlohmann::json v;
    ASSERT_EQ(readJson("[5,-5]", v, 256), JsonRead::Ok);
    EXPECT_TRUE(v[0].is_number_unsigned());
    EXPECT_TRUE(v[1].is_number_integer() && !v[1].is_number_unsigned());
}

TEST(JsonReader, RefusesBrokenTextAndLeavesTheValueAlone) {
    for (const char* bad : {"", "[1,", "{\"a\":}", "[1] 2", "\"\xFF\xFE\"", "{'a':1}", "[01]", "nul", "[1,]",
                            "[1e400]"}) {  // beyond a double: nlohmann refuses it too
        SCOPED_TRACE(bad);
        nlohmann::json out = "kept";
        EXPECT_EQ(readJson(bad, out, 256), JsonRead::Malformed);
        EXPECT_EQ(out, "kept");
    }
}

TEST(JsonReader, NestingBeyondTheLimitIsRefusedAtAnyLimit) {
    auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    for (std::size_t limit : {256u, 8u, 256u}) {
        SCOPED_TRACE(limit);
        nlohmann::json out;
        EXPECT_EQ(readJson(nested(static_cast<int>(limit)), out, limit), JsonRead::Ok);
        EXPECT_EQ(readJson(nested(static_cast<int>(limit) + 1), out, limit), JsonRead::TooDeep);
        // Deep and broken is still too deep to look at.
        EXPECT_NE(readJson(std::string(limit + 10, '['), out, limit), JsonRead::Ok);
    }
}

}  // namespace
