/*
 * Two tests feed a UserRecord with JSON and check its readers. The first gives it values of the
 * wrong shape, from a bare null to an object whose fields are mistyped, and expects the same
 * defaults from all of them. The second gives it a well-formed user and expects the values back,
 * together with the untouched source object.
 */
#include <gtest/gtest.h>

#include "link/auth/UserRecord.h"

namespace okey {
namespace {

using nlohmann::json;

// What the readers get for a field that is missing, null or of the wrong
// type from the server: the documented default, never an exception.
TEST(UserRecord, MissingOrMistypedFieldsReadAsTheirDefaults) {
    // The first four values have no fields to read: null, a text, an array and an empty object.
    // The fifth has the fields but with wrong types, such as "100" for coin, which must read as 0
    // and not be converted to 100.
    for (json value : {json(), json("user"), json::array(), json::object(),
                       json::parse(R"({"_id":null,"name":5,"coin":"100","target_exp":true,"friends":"x",
                                      "extra":[],"general_settings":{"notification":"no"},
                                      "table_settings":{"min_coin":null,"is_team":1},"timers":{"coin_bonus_time":3},
                                      "notifications":{"show_level_up":false}})")}) {
        SCOPED_TRACE(value.dump());
        UserRecord u(value);
        EXPECT_EQ(u.id(), "0");
        EXPECT_EQ(u.name(), "");
        EXPECT_EQ(u.coin(), 0);
        EXPECT_EQ(u.targetExp(), UserRecord::DEFAULT_TARGET_EXP);
        EXPECT_TRUE(u.friends().empty());
        EXPECT_FALSE(u.showTutorial());
        // This setting defaults to true while the invitation setting defaults to false. The text
        // "no" is not a boolean, so it does not switch notifications off.
        EXPECT_TRUE(u.notificationSetting());
        EXPECT_FALSE(u.invitationSetting());
        EXPECT_FALSE(u.isTeam());
        // The caller supplies the default here, so a null min_coin gives back the 750 passed in.
        EXPECT_EQ(u.minCoin(750), 750);
        EXPECT_FALSE(u.coinBonusTime());
        EXPECT_FALSE(u.levelUpBonus());
    }
}

TEST(UserRecord, ReadsTheServersFieldsAndKeepsTheObjectWhole) {
    json value = json::parse(R"({"_id":"5f1","name":"Zeynep","photo":"media/z.png","coin":2500,"level":7,
        "current_exp":120,"target_exp":3000,"friends":["a","b",3],"extra":{"game_count":40,"won_count":11,
        "show_tutorial":true},"general_settings":{"notification":false,"invitation":true,"friend_request":true},
        "table_settings":{"is_assist":true,"is_folding":true,"is_team":true,"min_coin":1500,"turns":3},
        "timers":{"coin_bonus_time":"2024-05-01T10:00:00Z"},"notifications":{"show_level_up":{"bonus_coin":800}},
        "unknown":{"kept":1}})");
    UserRecord u(value);
    EXPECT_EQ(u.id(), "5f1");
    EXPECT_EQ(u.name(), "Zeynep");
    EXPECT_EQ(u.photo(), "media/z.png");
    EXPECT_EQ(u.coin(), 2500);
    EXPECT_EQ(u.level(), 7);
    EXPECT_EQ(u.currentExp(), 120);
    EXPECT_EQ(u.targetExp(), 3000);
    // The list on the server's side holds "a", "b" and the number 3; the entry that is no text is
    // skipped and the others stay.
    EXPECT_EQ(u.friends(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(u.isFriend("b"));
    EXPECT_FALSE(u.isFriend("c"));
    EXPECT_EQ(u.gameCount(), 40);
    EXPECT_EQ(u.wonCount(), 11);
    EXPECT_TRUE(u.showTutorial());
    EXPECT_FALSE(u.notificationSetting());
    EXPECT_TRUE(u.invitationSetting());
    EXPECT_TRUE(u.friendRequestSetting());
    EXPECT_TRUE(u.isAssist() && u.isFolding() && u.isTeam());
    EXPECT_EQ(u.minCoin(750), 1500);
    EXPECT_EQ(u.turns(), 3);
    EXPECT_EQ(u.coinBonusTime(), "2024-05-01T10:00:00Z");
    EXPECT_FALSE(u.lastDailyBonusTime());
    EXPECT_EQ(u.levelUpBonus(), 800);
    // Comparing the whole object also covers "unknown", a field that no reader above asks for.
    EXPECT_EQ(u.value(), value);
}

}  // namespace
}  // namespace okey
