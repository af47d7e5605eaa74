/*
 * Checks that a LocalStore keeps JSON values by key in memory and puts them in one file per store
 * when flush() is called. Most cases set values, flush, then open a second store on the same
 * folder, so what they compare has really been through the disk. Others break the file, the folder
 * or the write itself and check what is reported and what stays on disk. The named stores hang on
 * static state, which their test has to reset before and after.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/store/LocalStore.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using nlohmann::json;
using plat::LocalStore;

namespace {

// Sorted because directory_iterator gives no fixed order and the callers compare the whole list.
// An exact list also exposes stray temporary files.
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(LocalStore, RoundTripThroughTheFile) {
    TempDir dir;
    const fs::path folder = dir.path / "data";  // made by the first flush
    {
        // The inner scope destroys this store before the second one opens the same file.
        LocalStore store(folder, "Dolvana");
        store.set("user", json{{"_id", "u1"}, {"coin", 1500}, {"timers", {{"coin_bonus_time", 12}}}});
        store.set("auth_token", "abc");
        store.set("client", json{{"settings", {{"sound", false}, {"language", "tr"}}}});
        store.set("gone", 1);
        store.remove("gone");
        auto r = store.flush();
        ASSERT_TRUE(r) << r.error;
    }
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"Dolvana.json"}));  // no temporary left behind
    struct stat st{};
    ASSERT_EQ(::stat((folder / "Dolvana.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // it holds the sign-in token

    LocalStore again(folder, "Dolvana");
    EXPECT_EQ(again.get("user")["timers"]["coin_bonus_time"], 12);
    EXPECT_EQ(again.get("auth_token"), "abc");
    EXPECT_EQ(again.get("client")["settings"]["sound"], false);
    EXPECT_FALSE(again.has("gone"));
    EXPECT_TRUE(again.get("missing").is_null());
    // An empty path means that loading did not have to move the file aside.
    EXPECT_EQ(again.setAside(), fs::path());
}

TEST(LocalStore, TextThatIsNotUtf8StillFlushes) {
    TempDir dir;
    LocalStore store(dir.path, "s");
    // The bytes FF and FE never occur in UTF-8, and nlohmann's dump() throws on such text by
    // default. The test asks only that a string comes back, not that the bytes survive.
    store.set("name", std::string("ok \xff\xfe bad"));
    ASSERT_TRUE(store.flush());
    LocalStore again(dir.path, "s");
    EXPECT_TRUE(again.get("name").is_string());
}

TEST(LocalStore, FailedWriteLeavesTheOldFileWhole) {
    TempDir dir;
    LocalStore store(dir.path, "Dolvana");
    store.set("user", json{{"coin", 1}});
    ASSERT_TRUE(store.flush());
    const std::string before = TempDir::read(dir.path / "Dolvana.json");

    // A file-size limit makes the write fail part-way, as a full disk would.
    store.set("user", json{{"coin", 2}, {"blob", std::string(64 * 1024, 'x')}});
    // Going over the file-size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with an error that flush() can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without privileges. The 64 KiB
    // blob cannot fit in 4096 bytes.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto r = store.flush();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("cannot write"), std::string::npos) << r.error;
    // The failed flush must leave the earlier contents, with coin 1, byte for byte.
    EXPECT_EQ(TempDir::read(dir.path / "Dolvana.json"), before);
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"Dolvana.json"}));
    // The value stays in memory and goes out with the next flush that can.
    EXPECT_EQ(store.get("user")["coin"], 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(LocalStore(dir.path, "Dolvana").get("user")["coin"], 2);
}

TEST(LocalStore, UnwritableFolderIsReportedNotThrown) {
    TempDir dir;
    TempDir::write(dir.path / "file", "x");
    // A regular file stands where a parent folder is needed, so the folder cannot be created,
    // whatever rights the user running the test has.
    LocalStore store(dir.path / "file" / "sub", "s");
    store.set("a", 1);
    plat::FlushResult r;
    EXPECT_NO_THROW(r = store.flush());
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
}

TEST(LocalStore, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Besides broken JSON, the list has an array and a string, which parse well but are not
    // objects. The store needs an object at the top, so these are set aside too.
    const std::string bad[] = {"{\"user\": {\"coin\": 1", "[1, 2, 3]", "", "\"just text\"", "{\"a\":1} trailing"};
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        TempDir dir;
        TempDir::write(dir.path / "Dolvana.json", text);
        LocalStore store(dir.path, "Dolvana");
        EXPECT_TRUE(store.data().empty());
        EXPECT_EQ(store.setAside(), dir.path / "Dolvana.json.corrupt");
        EXPECT_EQ(TempDir::read(dir.path / "Dolvana.json.corrupt"), text);
        // After the bad file is moved away the store must still work and write a new file under
        // the original name.
        store.set("client", json{{"settings", json::object()}});
        ASSERT_TRUE(store.flush());
        EXPECT_TRUE(LocalStore(dir.path, "Dolvana").has("client"));
    }
}

TEST(LocalStore, SecondCorruptFileDoesNotReplaceTheFirstCopy) {
    TempDir dir;
    TempDir::write(dir.path / "s.json.corrupt", "first");
    // The name ending in .corrupt is taken, so the second copy must get the suffix .1 and both
    // texts survive.
    TempDir::write(dir.path / "s.json", "second{");
    LocalStore store(dir.path, "s");
    EXPECT_TRUE(store.data().empty());
    EXPECT_EQ(TempDir::read(dir.path / "s.json.corrupt"), "first");
    EXPECT_EQ(TempDir::read(dir.path / "s.json.corrupt.1"), "second{");
}

TEST(LocalStore, NamesMustBePlainFileNames) {
    for (const char* name : {"", ".", "..", "a/b", "../up"}) EXPECT_THROW(LocalStore("/tmp", name), std::invalid_argument) << name;
}

TEST(LocalStore, NamedStoresAreOnePerNameInTheDataFolder) {
    TempDir dir;
    // Stores and data folder are shared by the whole process, so leftovers from another test are
    // cleared first.
    LocalStore::closeAll();
    LocalStore::setDataFolder({});
    EXPECT_THROW(LocalStore::named("tutorial"), std::logic_error);
    LocalStore::setDataFolder(dir.path);
    LocalStore& a = LocalStore::named("tutorial");
    EXPECT_EQ(&a, &LocalStore::named("tutorial"));
    EXPECT_NE(&a, &LocalStore::named("campaign"));
    EXPECT_EQ(a.path(), dir.path / "tutorial.json");
    // Resets the shared state while the folder still exists; later tests must not inherit a path
    // that TempDir has removed.
    LocalStore::closeAll();
    LocalStore::setDataFolder({});
}

}  // namespace
