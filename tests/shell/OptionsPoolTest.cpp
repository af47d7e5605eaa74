/*
 * Checks the typed settings of OptionsPool against the store they read and write. Getters fall
 * back to a default when the stored value is absent or has the wrong type, and setters compare
 * with what the getter reads before they write. A real change has to show in four places: the
 * store in memory, the file on disk, the update signal of its section and, for some settings,
 * CHANGED_REMOTE_OPTION. Language is resolved from the store first and the device second, and
 * setting it also switches the texts.
 */
#include "shell/OptionsPool.h"

#include <fstream>

#include "shell/ShellFixture.h"

using nlohmann::json;

namespace okey::test {
namespace {

// Adds counters for the two update signals and a reader that goes to the file itself, so a value
// that is merely held in memory cannot pass for a saved one.
class OptionsTest : public ShellFixture {
protected:
    int userUpdates = 0, clientUpdates = 0;
    // Declared after the counters they raise, so the connections are destroyed before them.
    plat::ScopedConnection u = GlobalSignalPool::userUpdated.add([this] { ++userUpdates; });
    plat::ScopedConnection c = GlobalSignalPool::clientUpdated.add([this] { ++clientUpdates; });

    // What the store file holds at a dotted path: a setter must reach the disk at once.
    json onDisk(const std::string& section, const std::string& path) {
        std::ifstream in(dataDir / (StaticPool::APP_NAME + ".json"));
        if (!in) return nullptr;
        // Parsing without exceptions: a broken file gives a discarded value, which is not an
        // object and so ends as null below.
        json at = json::parse(in, nullptr, false);
        at = at.is_object() && at.contains(section) ? at[section] : json();
        // Takes one key per round. For "settings.sound" the first dot is at 8, so the key is
        // "settings" and the next round starts at 9; "sound" has no dot after it and ends the
        // loop. A missing key turns the value into null, which also ends it.
        for (std::size_t from = 0; !at.is_null();) {
            const std::size_t dot = path.find('.', from);
            const std::string key = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
            at = at.is_object() && at.contains(key) ? at[key] : json();
            if (dot == std::string::npos) break;
            from = dot + 1;
        }
        return at;
    }
};

// Every boolean setting: where it lives, what an empty store reads, whether
// the server keeps it.
struct BoolOption {
    const char* name;
    bool (*get)();
    void (*set)(bool);
    const char* section;
    const char* path;
    bool whenAbsent;
    bool remote;
};
const BoolOption BOOL_OPTIONS[] = {
    {"VIBRATION", OptionsPool::VIBRATION, OptionsPool::setVIBRATION, "client", "settings.vibration", false, false},
    {"SOUND", OptionsPool::SOUND, OptionsPool::setSOUND, "client", "settings.sound", true, false},
    {"NOTIFICATION", OptionsPool::NOTIFICATION, OptionsPool::setNOTIFICATION, "user", "general_settings.notification",
     true, true},
    {"FRIENDSHIP_INVITATION", OptionsPool::FRIENDSHIP_INVITATION, OptionsPool::setFRIENDSHIP_INVITATION, "user",
     "general_settings.friend_request", false, true},
    {"GAME_INVITATION", OptionsPool::GAME_INVITATION, OptionsPool::setGAME_INVITATION, "user",
     "general_settings.invitation", false, true},
    {"TEAM", OptionsPool::TEAM, OptionsPool::setTEAM, "user", "table_settings.is_team", false, true},
    {"FOLDING", OptionsPool::FOLDING, OptionsPool::setFOLDING, "user", "table_settings.is_folding", false, true},
    {"ASSISTS", OptionsPool::ASSISTS, OptionsPool::setASSISTS, "user", "table_settings.is_assist", false, true},
};

TEST_F(OptionsTest, BooleanSettingsReadTheirPlaceAndWriteOnlyChanges) {
    for (const auto& o : BOOL_OPTIONS) {
        SCOPED_TRACE(o.name);
        // Both sections are emptied for each option, so nothing stored for the one before is read.
        // The counters are zeroed after this because clearing a section announces an update too.
        store().setObject("user", nullptr);
        store().setObject("client", nullptr);
        userUpdates = clientUpdates = 0;
        OptionsPool::CHANGED_REMOTE_OPTION = false;
        const bool client = std::string(o.section) == "client";

        EXPECT_EQ(o.get(), o.whenAbsent);
        o.set(o.whenAbsent);  // the value it reads already: nothing at all
        EXPECT_TRUE(store().getObject(o.section).is_null());
        EXPECT_EQ(userUpdates + clientUpdates, 0);
        EXPECT_FALSE(OptionsPool::CHANGED_REMOTE_OPTION);

        // The opposite of the default is the one boolean that counts as a change here: true for
        // VIBRATION, false for SOUND.
        o.set(!o.whenAbsent);
        EXPECT_EQ(o.get(), !o.whenAbsent);
        EXPECT_EQ(store().getProperty(o.section, o.path), !o.whenAbsent);
        EXPECT_EQ(onDisk(o.section, o.path), !o.whenAbsent);
        EXPECT_EQ(client ? clientUpdates : userUpdates, 1);
        EXPECT_EQ(OptionsPool::CHANGED_REMOTE_OPTION, o.remote);
        // Nothing is left waiting to be written, which agrees with the value just found on disk.
        EXPECT_FALSE(store().flushPending());

        // The stored value was the opposite of the default until now, so a getter that ignored the
        // bad text and kept the last good value would fail.
        store().setProperty(o.section, o.path, "yes");  // not a boolean: the default
        EXPECT_EQ(o.get(), o.whenAbsent);
    }
}

TEST_F(OptionsTest, SoundSetterMutesTheEffects) {
    // The setter reaches the sound manager at once, and mutes the fx group while music plays on.
    OptionsPool::setSOUND(false);
    EXPECT_TRUE(sounds.isMuted("fx"));
    EXPECT_FALSE(sounds.isMuted("music"));
    OptionsPool::setSOUND(true);
    EXPECT_FALSE(sounds.isMuted("fx"));
}

TEST_F(OptionsTest, EntryChipsFallBackToTheGameConstantsOfNow) {
    EXPECT_EQ(OptionsPool::MIN_COIN(), 750);
    StaticPool::applyGameStatics(json{{"MIN_COIN", 1000}});
    EXPECT_EQ(OptionsPool::MIN_COIN(), 1000);
    // 1000 is what the getter reads through the fallback although nothing is stored, so the setter
    // sees no change and writes nothing.
    OptionsPool::setMIN_COIN(1000);
    EXPECT_FALSE(OptionsPool::CHANGED_REMOTE_OPTION);
    EXPECT_EQ(userUpdates, 0);
    OptionsPool::setMIN_COIN(5000);
    EXPECT_TRUE(OptionsPool::CHANGED_REMOTE_OPTION);
    EXPECT_EQ(store().getProperty("user", "table_settings.min_coin"), 5000);
    EXPECT_EQ(onDisk("user", "table_settings.min_coin"), 5000);
    // Text is not converted to a number. The fallback is the 1000 applied above, not the built-in
    // 750.
    store().setProperty("user", "table_settings.min_coin", "5000");
    EXPECT_EQ(OptionsPool::MIN_COIN(), 1000);
}

TEST_F(OptionsTest, TurnsReadZeroUnlessAWholeNumberInRange) {
    // A whole number may be stored as a float, so 2.0 reads 2 while 2.5 reads 0. The upper limit
    // is the largest uint32_t: 4294967295 is accepted, and one more reads 0 instead of wrapping,
    // in float and integer form alike.
    struct Case {
        json stored;
        uint32_t turns;
    } cases[] = {
        {3, 3}, {0, 0}, {2.0, 2}, {2.5, 0}, {-1, 0}, {4294967295.0, 4294967295u}, {4294967296.0, 0},
        {json::parse("4294967296"), 0}, {"3", 0}, {true, 0}, {nullptr, 0},
    };
    for (const auto& k : cases) {
        store().setProperty("user", "table_settings.turns", k.stored);
        EXPECT_EQ(OptionsPool::TURNS(), k.turns) << k.stored;
    }
    // The setter compares with the value as read, not as stored: 2.5 reads 0, so setting 0 changes
    // nothing.
    store().setProperty("user", "table_settings.turns", 2.5);
    OptionsPool::CHANGED_REMOTE_OPTION = false;
    OptionsPool::setTURNS(0);  // reads 0 already
    EXPECT_FALSE(OptionsPool::CHANGED_REMOTE_OPTION);
    OptionsPool::setTURNS(4);
    EXPECT_EQ(OptionsPool::TURNS(), 4u);
    EXPECT_EQ(onDisk("user", "table_settings.turns"), 4);
    EXPECT_TRUE(OptionsPool::CHANGED_REMOTE_OPTION);
}

TEST_F(OptionsTest, LanguageFromTheStoreElseTheDevice) {
    // A stored "tr" or "en" wins over the device. Anything else stored, such as "fr" or 5, is
    // passed over, and then a "tr" device gives Turkish and other devices give English.
    struct Case {
        const char* deviceLanguage;
        json stored;
        const char* language;
    } cases[] = {
        {"tr", nullptr, "tr"}, {"de", nullptr, "en"}, {"en", nullptr, "en"}, {"", nullptr, "en"},
        {"tr", "en", "en"},    {"de", "tr", "tr"},    {"tr", "fr", "tr"},   {"de", 5, "en"},
    };
    for (const auto& k : cases) {
        device.lang = k.deviceLanguage;
        store().setProperty("client", "settings.language", k.stored);
        EXPECT_EQ(OptionsPool::LANGUAGE(), k.language) << k.deviceLanguage << " " << k.stored;
    }
}

TEST_F(OptionsTest, SwitchingTheLanguageAppliesItAndMarksTheServerSettings) {
    device.lang = "tr";
    // Without an argument the language comes from the options, here the device's since nothing is
    // stored.
    LanguageSelector::selectLanguage();
    EXPECT_EQ(LanguageSelector::language(), "tr");
    EXPECT_EQ(LanguageSelector::COMMONS.LABELS.TEAM.text(), "EŞLİ");

    OptionsPool::setLANGUAGE("tr");  // what it reads already
    EXPECT_FALSE(OptionsPool::CHANGED_REMOTE_OPTION);
    OptionsPool::setLANGUAGE("de");  // no texts in that language
    EXPECT_EQ(OptionsPool::LANGUAGE(), "tr");

    OptionsPool::setLANGUAGE("en");
    EXPECT_EQ(LanguageSelector::language(), "en");
    EXPECT_EQ(store().getProperty("client", "settings.language"), "en");
    EXPECT_EQ(onDisk("client", "settings.language"), "en");
    // The language is kept in the client section but still marks the server settings as changed,
    // unlike VIBRATION and SOUND from the same section.
    EXPECT_TRUE(OptionsPool::CHANGED_REMOTE_OPTION);
    EXPECT_EQ(clientUpdates, 1);

    // The next start is in English whatever the device says.
    LanguageSelector::selectLanguage("");
    // The current language was cleared just before and the device still says "tr", so the English
    // text can only come from the stored setting.
    LanguageSelector::selectLanguage();
    EXPECT_EQ(LanguageSelector::COMMONS.LABELS.TEAM.text(), "TEAM");
}

}  // namespace
}  // namespace okey::test
