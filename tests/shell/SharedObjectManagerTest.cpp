/*
 * Checks the named store behind the shell: a single instance holding sections, each a JSON value
 * addressed by a dotted path. Reads give the fallback when the path leads nowhere, and writes
 * create the objects they need on the way. A write to the user or client section is announced even
 * if saving it fails, and a failed save is tried again by a later write. The last test covers
 * UserHelper, which turns raw values of the user section into numbers.
 */
#include "shell/SharedObjectManager.h"

#include <fstream>

#include "platform/core/Logger.h"
#include "shell/ShellFixture.h"
#include "shell/UserHelper.h"

using nlohmann::json;

namespace okey::test {
namespace {

class StoreTest : public ShellFixture {
protected:
    int userUpdates = 0, clientUpdates = 0;
    plat::ScopedConnection u = GlobalSignalPool::userUpdated.add([this] { ++userUpdates; });
    plat::ScopedConnection c = GlobalSignalPool::clientUpdated.add([this] { ++clientUpdates; });
};

TEST_F(StoreTest, OpeningNeedsANameOnlyTheFirstTime) {
    // Without an open instance the name is required.
    SharedObjectManager::resetInstance();
    try {
        SharedObjectManager::getInstance("");
        FAIL() << "an empty name opened a store";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "SharedObjectManager:: Can't create storage without name");
    }
    SharedObjectManager& first = SharedObjectManager::getInstance("Dolvana");
    // Once a store is open the name is ignored: an empty one and a different one both return the
    // first instance.
    EXPECT_EQ(&SharedObjectManager::getInstance(""), &first);
    EXPECT_EQ(&SharedObjectManager::getInstance("other"), &first);
}

TEST_F(StoreTest, ReadingPaths) {
    store().setObject("user", json::parse(R"({"coin": 0, "name": "", "extra": {"show_tutorial": false, "gone": null},
                                             "timers": 5})"));
    store().setObject("auth_token", "abc");
    struct Case {
        const char* section;
        const char* path;
        // The fallback is used when the path is missing or holds null, so "extra.gone" gives 7.
        // Stored values that merely look empty, such as 0, "" and false, are returned as they are.
        // An empty path reads the section itself.
        json fallback;
        json expected;
    } cases[] = {
        {"user", "extra.show_tutorial", true, false},  // a stored false is not the default
        {"user", "coin", 10, 0},
        {"user", "name", "x", ""},
        {"user", "extra.gone", 7, 7},
        {"user", "extra.missing.deeper", 7, 7},
        {"user", "timers.coin_bonus_time", 1, 1},  // stepping into a number gives nothing
        {"auth_token", "", nullptr, "abc"},
        {"auth_token", "inner", 3, 3},
        {"nothing", "a", "d", "d"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(store().getProperty(k.section, k.path, k.fallback), k.expected) << k.section << " " << k.path;
    EXPECT_TRUE(store().getObject("nothing").is_null());
}

TEST_F(StoreTest, WritingPathsMakesWhatIsMissingAndKeepsTheRest) {
    store().setObject("user", json::parse(R"({"coin": 100, "level": 3, "extra": 9})"));
    store().setProperty("user", "timers.coin_bonus_time", 1234);
    // The 9 stored in extra cannot hold a key, so it is lost and an object takes its place. The
    // siblings coin and level stay.
    store().setProperty("user", "extra.show_tutorial", false);  // a number on the way becomes an object
    EXPECT_EQ(store().getObject("user"),
              json::parse(R"({"coin": 100, "level": 3, "timers": {"coin_bonus_time": 1234},
                             "extra": {"show_tutorial": false}})"));
    store().setObject("auth_token", "tok");
    store().setProperty("auth_token", "a.b", 1);  // a text section becomes an object
    EXPECT_EQ(store().getObject("auth_token"), json::parse(R"({"a": {"b": 1}})"));
    store().setProperty("fresh", "", 5);  // no keys: the section is made, nothing set
    EXPECT_EQ(store().getObject("fresh"), json::object());
}

TEST_F(StoreTest, WritesAnnounceTheirSection) {
    std::vector<std::string> order;
    // The hook has to run before the signal, which the order of the two entries shows. It refers
    // to a local vector and stays set until the fixture clears it.
    SharedObjectManager::setUserWrittenHook([&] { order.push_back("campaign"); });
    plat::ScopedConnection after = GlobalSignalPool::userUpdated.add([&] {
        // Listeners read the new value.
        order.push_back("updated " + store().getProperty("user", "coin", 0).dump());
    });
    store().setProperty("user", "coin", 5);
    EXPECT_EQ(order, (std::vector<std::string>{"campaign", "updated 5"}));
    // A section other than user and client raises neither counter; userUpdates is still at 1 from
    // the coin write.
    store().setObject("auth_token", "x");
    EXPECT_EQ(userUpdates, 1);
    EXPECT_EQ(clientUpdates, 0);
    store().setObject("user", nullptr, true);  // signing out clears it and still announces
    EXPECT_EQ(userUpdates, 2);
    EXPECT_TRUE(store().getObject("user").is_null());
    // The helpers read 0 from a cleared section instead of failing.
    EXPECT_EQ(UserHelper::currentCoin(), 0);
    EXPECT_EQ(UserHelper::currentLevel(), 0u);
    store().setProperty("client", "settings.sound", false);
    EXPECT_EQ(clientUpdates, 1);
}

TEST_F(StoreTest, FlushWritesTheFileAndAFailedFlushIsLoggedAndRetried) {
    // The last argument asks for a flush, so the file can be read straight away.
    store().setProperty("client", "settings.sound", true, true);
    std::ifstream in(dataDir / "Dolvana.json");
    EXPECT_EQ(json::parse(in)["client"]["settings"]["sound"], true);

    // A data folder that is a file refuses every write.
    const auto blocked = dataDir / "blocked";
    // The temporary stream is closed at the end of this statement, leaving a plain file where the
    // store will expect a folder.
    std::ofstream(blocked) << "x";
    plat::LocalStore::setDataFolder(blocked);
    // Open stores are closed so that the next write goes to the new folder.
    plat::LocalStore::closeAll();
    std::vector<std::string> errors;
    // Collects errors in a local vector. setSink returns the sink it replaces, which is put back
    // further down while the vector still exists.
    auto previous = plat::Logger::setSink([&](plat::LogLevel level, const std::string& text) {
        if (level >= plat::LogLevel::Error) errors.push_back(text);
    });
    store().setProperty("user", "coin", 10, true);
    EXPECT_TRUE(store().flushPending());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Flush.error :: ", 0), 0u);
    EXPECT_EQ(store().getProperty("user", "coin"), 10);  // kept in memory
    EXPECT_EQ(userUpdates, 1);                           // and still announced

    // The file gives way to a real folder, so the next attempt can succeed.
    std::filesystem::remove(blocked);
    std::filesystem::create_directories(blocked);
    store().setProperty("user", "level", 2);  // no flush asked: the failed one is retried
    plat::Logger::setSink(previous);
    EXPECT_FALSE(store().flushPending());
    // The file holds both values: coin from the write that failed and level from the one that
    // retried it.
    std::ifstream again(blocked / "Dolvana.json");
    EXPECT_EQ(json::parse(again)["user"], json::parse(R"({"coin": 10, "level": 2})"));
}

TEST_F(StoreTest, ChipsAndLevelConvertedFromWhatTheServerSent) {
    // Numeric text is converted, while other text, a boolean or null gives 0. Chips keep their
    // sign and fraction, so -3 and 12.5 stay. The level is cut to a whole number, 3.9 to 3, and
    // reads 0 when it is negative or, like 5e10, too large for uint32_t.
    struct Case {
        json coin, level;
        double expectedCoin;
        uint32_t expectedLevel;
    } cases[] = {
        {1500, 7, 1500, 7},
        {"2500", "12", 2500, 12},
        {"lots", true, 0, 0},
        {12.5, 3.9, 12.5, 3},
        {-3, -1, -3, 0},
        {nullptr, 5e10, 0, 0},
    };
    for (const auto& k : cases) {
        store().setObject("user", json{{"coin", k.coin}, {"level", k.level}});
        EXPECT_EQ(UserHelper::currentCoin(), k.expectedCoin) << k.coin;
        EXPECT_EQ(UserHelper::currentLevel(), k.expectedLevel) << k.level;
    }
}

}  // namespace
}  // namespace okey::test
