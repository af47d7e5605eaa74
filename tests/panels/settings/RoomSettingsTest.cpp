// The one table-settings record: read from the server and the store, sent,
// stored and shown.
#include <gtest/gtest.h>

#include "shell/RoomSettings.h"
#include "shell/ShellFixture.h"

namespace okey::test {
namespace {

using nlohmann::json;

// The tests share the store and the game statics, so within a test the order of writes and reads
// decides what is seen.
class RoomSettingsTest : public ShellFixture {};

TEST_F(RoomSettingsTest, ReadFromTheServerWithChecks) {
    std::string error;
    // 2500.0 counts as a whole number and comes back as 2500, while the fraction in turns 1.5 is
    // refused below.
    auto s = parseRoomSettings(
        json::parse(R"({"is_assist":true,"is_folding":false,"is_team":true,"min_coin":2500.0,"turns":5,"stage":3})"),
        error);
    ASSERT_TRUE(s) << error;
    // The text form is compared as well, so key order counts: turns stands before stage, which a
    // JSON type with sorted keys would swap.
    EXPECT_EQ(*s, (RoomSettings{true, false, true, 2500, 5, 3}));
    EXPECT_EQ(toJson(*s).dump(),
              R"({"is_assist":true,"is_folding":false,"is_team":true,"min_coin":2500,"turns":5,"stage":3})");

    // A null stage counts as absent, and the other keys may be missing altogether.
    auto plain = parseRoomSettings(json::parse(R"({"stage":null})"), error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->stage);
    EXPECT_FALSE(toJson(*plain).contains("stage"));  // an ordinary table sends no stage

    for (const char* bad : {R"([])", R"({"min_coin":"lots"})", R"({"min_coin":-5})", R"({"turns":1.5})",
                            R"({"turns":-1})", R"({"is_team":1})", R"({"stage":"3"})"}) {
        // Emptied each round, so a message left by the previous bad input can't pass for this one.
        error.clear();
        EXPECT_FALSE(parseRoomSettings(json::parse(bad), error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(RoomSettingsTest, StoredPreferencesAndTheirDefaults) {
    store().setObject("user", {{"_id", "me"}});
    // No table_settings: what quick play sends then.
    EXPECT_EQ(toJson(RoomSettings::stored()).dump(),
              R"({"is_assist":false,"is_folding":false,"is_team":false,"min_coin":750,"turns":0})");
    // The default entry follows the game statics: 750 before this call, 1000 after it.
    StaticPool::applyGameStatics({{"MIN_COIN", 1000}, {"COIN_STEP", 50}});
    EXPECT_EQ(RoomSettings::stored().min_coin, 1000);

    RoomSettings{true, true, false, 6000, 2, 4}.store();
    EXPECT_EQ(store().getProperty("user", "table_settings.is_assist"), true);
    EXPECT_EQ(store().getProperty("user", "table_settings.min_coin"), 6000);
    EXPECT_EQ(store().getProperty("user", "table_settings.turns"), 2);
    EXPECT_EQ(RoomSettings::stored(), (RoomSettings{true, true, false, 6000, 2, std::nullopt}));  // no stage stored
}

// The entry is 750 times the hands cubed: 2 hands give 750 * 8 = 6000 and 3 give 750 * 27 = 20250.
// Zero hands cost the same as one.
TEST_F(RoomSettingsTest, TheLeastEntryGrowsWithTheCubeOfTheHands) {
    EXPECT_EQ(RoomSettings::leastEntry(0), 750);
    EXPECT_EQ(RoomSettings::leastEntry(1), 750);
    EXPECT_EQ(RoomSettings::leastEntry(2), 6000);
    EXPECT_EQ(RoomSettings::leastEntry(3), 20250);
}

TEST_F(RoomSettingsTest, ShownTextsFollowTheLanguage) {
    LanguageSelector::selectLanguage("tr");
    RoomSettings s{true, false, true, 2000, 7, std::nullopt};
    EXPECT_EQ(s.teamText(), "EŞLİ");
    EXPECT_EQ(s.assistText(), "YARDIMLI");
    EXPECT_EQ(s.foldText(), "KATLAMASIZ");
    EXPECT_EQ(s.roundText(3), "3/7");
    EXPECT_FALSE(s.stageText());
    // Stage 0 gives no text, just like a missing stage.
    s.stage = 0;
    EXPECT_FALSE(s.stageText());
    s.stage = 3;
    EXPECT_EQ(s.stageText(), "3. Aşama");
    // Texts are looked up when asked for, so the switch shows at once. A default record has every
    // option off.
    LanguageSelector::selectLanguage("en");
    EXPECT_EQ(RoomSettings{}.teamText(), "SINGLE");
    EXPECT_EQ(RoomSettings{}.assistText(), "NO ASSIST");
    EXPECT_EQ(RoomSettings{}.foldText(), "NO FOLD");
}

}  // namespace
}  // namespace okey::test
