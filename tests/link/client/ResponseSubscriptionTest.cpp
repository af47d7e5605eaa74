/*
 * Two tables drive the two rules by which a subscription picks its events. The first covers
 * looseEquals, which compares two JSON values across types, and the second covers matches, which
 * applies conditions to a payload. Each row runs under a trace showing its values, so a failure
 * names the row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "link/client/ResponseSubscription.h"

namespace okey {
namespace {

using nlohmann::json;

TEST(ResponseSubscription, LooseEquality) {
    struct Case {
        json a, b;
        bool equal;
    };
    // A number and a text are equal when the whole text reads as that number, spaces around it
    // allowed. Booleans count as 1 and 0, so true equals "1" but not "true". The row with -1
    // matters because -1 turned into an unsigned 64-bit value would be exactly that maximum.
    const Case cases[] = {
        {3, "3", true},
        {3, "3.0", true},
        {3, " 3 ", true},
        {3, 3.0, true},
        {-2, "-2", true},
        {3, "4", false},
        {3, "", false},
        {3, "0x3", false},
        {3, "3abc", false},
        {1, "inf", false},
        {true, 1, true},
        {false, 0, true},
        {true, "1", true},
        {true, "true", false},
        {"set", "set", true},
        {"set", "Set", false},
        {"3", " 3", false},  // two texts compare as texts
        {nullptr, nullptr, true},
        {nullptr, 0, false},
        {nullptr, "", false},
        {json::array({1}), "1", false},
        {json::array({1, 2}), json::array({1, 2}), true},
        {json{{"a", 1}}, json{{"a", 1}}, true},
        {5, 5u, true},
        {-1, std::numeric_limits<uint64_t>::max(), false},
        {std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max(), true},
        {int64_t{9007199254740993}, int64_t{9007199254740992}, false},  // beyond a double's precision
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.dump() + " == " + c.b.dump());
        EXPECT_EQ(ResponseSubscription::looseEquals(c.a, c.b), c.equal);
        // The order of the two values must not change the answer.
        EXPECT_EQ(ResponseSubscription::looseEquals(c.b, c.a), c.equal);
    }
}

TEST(ResponseSubscription, Conditions) {
    struct Case {
        json conds, payload;
        bool matches;
    };
    // Null or empty conditions accept any payload. Otherwise every named field must be present and
    // equal, while further fields such as x are ignored.
    const Case cases[] = {
        {nullptr, nullptr, true},
        {nullptr, 7, true},
        {json::object(), "anything", true},
        {{{"moveType", 3}}, {{"moveType", 3}, {"x", 1}}, true},
        {{{"moveType", 3}, {"openType", "set"}}, {{"moveType", 3}, {"openType", "pair"}}, false},
        {{{"moveType", 3}}, json::object(), false},
        {{{"moveType", nullptr}}, json::object(), false},  // a missing field meets nothing
        {{{"moveType", 3}}, nullptr, false},
        {{{"moveType", 3}}, json::array({3}), false},
        {json::array({3}), {{"0", 3}}, false},  // conditions that are no object never match
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conds.dump() + " on " + c.payload.dump());
        ResponseSubscription s;
        s.conds = c.conds;
        EXPECT_EQ(s.matches(c.payload), c.matches);
    }
}

}  // namespace
}  // namespace okey
