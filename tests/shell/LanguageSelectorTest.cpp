/*
 * Checks the text table of LanguageSelector and the lookup that reads it. The table is walked
 * through allKeys, where several keys may point at one TextEntry, so the tests compare entry
 * addresses to tell shared entries from equal texts. Lookups depend on one static current
 * language, which selectLanguage changes and TearDown clears. A test that reads text() must
 * therefore choose its language first.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/LanguageSelector.h"

using okey::LanguageSelector;

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void TearDown() override { LanguageSelector::selectLanguage(""); }
};

TEST_F(LanguageTest, EveryKeyHasBothLanguages) {
    const auto& keys = LanguageSelector::allKeys();
    // A set of addresses counts a shared entry once: 119 keys over 96 entries means 23 keys are
    // aliases. Adding a key or an alias changes these totals.
    std::set<const okey::TextEntry*> own;
    for (const auto& k : keys) {
        EXPECT_FALSE(k.entry->tr.empty()) << k.section << "." << k.group << "." << k.key;
        EXPECT_FALSE(k.entry->en.empty()) << k.section << "." << k.group << "." << k.key;
        own.insert(k.entry);
    }
    EXPECT_EQ(keys.size(), 119u);
    EXPECT_EQ(own.size(), 96u);
}

TEST_F(LanguageTest, TextureEntriesUseTheEnglishSuffix) {
    int textures = 0;
    std::set<const okey::TextEntry*> seen;
    for (const auto& k : LanguageSelector::allKeys()) {
        // Takes entries whose Turkish text starts with btn_, and skips an entry already seen under
        // another key, so aliases do not raise the count.
        if (k.entry->tr.rfind("btn_", 0) != 0 || !seen.insert(k.entry).second) continue;
        ++textures;
        EXPECT_EQ(k.entry->en, k.entry->tr + "_en") << k.key;
    }
    EXPECT_EQ(textures, 19);
}

TEST_F(LanguageTest, AliasesShareTheCommonsEntry) {
    const auto& team = LanguageSelector::COMMONS.LABELS.TEAM;
    // Addresses are compared, not texts: a copy with the same words would fail.
    for (const okey::TextEntry* alias :
         {&LanguageSelector::GENERAL_OPTIONS.BUTTONS.TEAM, &LanguageSelector::CREATE_TABLE_SCREEN.BUTTONS.TEAM,
          &LanguageSelector::GAME_SCREEN.LABELS.TEAM_ENABLED, &LanguageSelector::CHAT_MODULE.LABELS.TEAM,
          &LanguageSelector::TOURNAMENTS_SCREEN.LABELS.TEAM})
        EXPECT_EQ(alias, &team);
    EXPECT_EQ(&LanguageSelector::CREATE_TABLE_SCREEN.BUTTONS.CANCEL, &LanguageSelector::COMMONS.BUTTONS.CANCEL);
    EXPECT_EQ(&LanguageSelector::MAIN_TOP_BAR.LABELS.LEVEL, &LanguageSelector::COMMONS.LABELS.LEVEL);
}

TEST_F(LanguageTest, LookupFollowsTheCurrentLanguage) {
    EXPECT_EQ(LanguageSelector::COMMONS.LABELS.TEAM.text(), "");  // before a language is chosen
    LanguageSelector::selectLanguage("tr");
    EXPECT_EQ(LanguageSelector::COMMONS.LABELS.TEAM.text(), "EŞLİ");
    EXPECT_EQ(LanguageSelector::MAIN_SCREEN.BUTTONS.QUICK_PLAY.text(), "btn_quick_play");
    LanguageSelector::selectLanguage("en");
    EXPECT_EQ(LanguageSelector::MAIN_SCREEN.BUTTONS.QUICK_PLAY.text(), "btn_quick_play_en");
    EXPECT_EQ(LanguageSelector::COMMONS.BUTTONS.OK.text(), "OKEY");
    // An unknown language gives empty text; it does not fall back to the one chosen before.
    LanguageSelector::selectLanguage("de");
    EXPECT_EQ(LanguageSelector::COMMONS.BUTTONS.OK.text(), "");
}

TEST_F(LanguageTest, PlaceholdersReplaceTheirFirstOccurrence) {
    LanguageSelector::selectLanguage("tr");
    EXPECT_EQ(LanguageSelector::replace(LanguageSelector::GAME_SCREEN.LABELS.ALERT_NO_OPEN_SET, "87", "101"),
              "Elinizin değeri 87. Açmak için en az 101 olmalı.");
    // The $2 brought in by the first value is left alone, and so is the second $1. The last $2 is
    // the one that becomes b.
    EXPECT_EQ(LanguageSelector::replace("$1 $1 $2", "a$2", "b"), "a$2 $1 b");
    EXPECT_EQ(LanguageSelector::replace("$2 then $1", "x", "y"), "y then x");
    ASSERT_NE(LanguageSelector::find("GAME_SCREEN", "LABELS", "ALERT_START_COUNT"), nullptr);
    EXPECT_EQ(LanguageSelector::find("GAME_SCREEN", "LABELS", "NOPE"), nullptr);
}

}  // namespace
