/*
 * Feeds raw packet texts to IoParser::parseUTF and compares the packet number, the optional
 * message type, the payload format and the data, with malformed input expected to come back as
 * text and not as an exception.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "link/io/IoCodes.h"
#include "link/io/IoParser.h"

namespace okey {
namespace {

struct ParseCase {
    std::string text;
    int packet;
    // Set only for packet 4, whose second digit is the type; the other packets leave it empty.
    std::optional<int> type;
    int format;
    std::string data;  // the data's JSON
};

TEST(IoParser, ReadsTypesAndData) {
    // One level deeper than the limit. The brackets balance, so only the depth can turn this
    // payload into text.
    const std::string deep = std::string(IoParser::MAX_JSON_DEPTH + 1, '[') + std::string(IoParser::MAX_JSON_DEPTH + 1, ']');
    const ParseCase cases[] = {
        {"0{\"sid\":\"a\",\"pingInterval\":25000}", 0, std::nullopt, PayLoadType::JSON,
         "{\"pingInterval\":25000,\"sid\":\"a\"}"},
        {"40", 4, 0, PayLoadType::TEXT, "\"\""},
        {"41", 4, 1, PayLoadType::TEXT, "\"\""},
        {"42[128,{\"a\":1}]", 4, 2, PayLoadType::JSON, "[128,{\"a\":1}]"},
        {"421[128,{\"a\":1}]", 4, 2, PayLoadType::JSON, "[128,{\"a\":1}]"},  // acknowledgement id skipped
        {"4217[128]", 4, 2, PayLoadType::JSON, "[128]"},
        {"44\"unauthorized\"", 4, 4, PayLoadType::JSON, "\"unauthorized\""},
        {"3", 3, std::nullopt, PayLoadType::TEXT, "\"\""},
        {"3probe", 3, std::nullopt, PayLoadType::TEXT, "\"probe\""},
        {"6", 6, std::nullopt, PayLoadType::TEXT, "\"\""},
        {"42[1,", 4, 2, PayLoadType::TEXT, "\"[1,\""},
        {"42[\"\xC5\x9F\"]", 4, 2, PayLoadType::JSON, "[\"\xC5\x9F\"]"},
        {"", IoPacket::NONE, std::nullopt, PayLoadType::TEXT, "\"\""},
        {"hello", IoPacket::NONE, std::nullopt, PayLoadType::TEXT, "\"hello\""},
        {"42" + deep, 4, 2, PayLoadType::TEXT, "\"" + deep + "\""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const IoPacket p = IoParser::parseUTF(c.text);
        EXPECT_EQ(p.packet, c.packet);
        EXPECT_EQ(p.type, c.type);
        EXPECT_EQ(p.format, c.format);
        // dump() writes object keys in sorted order, which is why the first case expects
        // pingInterval before sid although the input has them reversed.
        EXPECT_EQ(p.data.dump(), c.data);
    }
}

TEST(IoParser, BrokenUtf8IsKeptAsTextNotThrown) {
    const IoPacket p = IoParser::parseUTF("42[\"\xFF\xFE\"]");
    EXPECT_EQ(p.format, PayLoadType::TEXT);
    // Only the kind is checked, since dump() throws by default on a string with invalid UTF-8.
    EXPECT_TRUE(p.data.is_string());
}

}  // namespace
}  // namespace okey
