#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/Settings.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using plat::SettingsResolver;

namespace {

struct SettingsFixture : ::testing::Test {
    TempDir dir;
    std::map<std::string, std::string> env;
    std::optional<fs::path> pref;

    SettingsResolver resolver() {
        return SettingsResolver(
            [this](const std::string& k) -> std::optional<std::string> {
                auto it = env.find(k);
                return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
            },
            [this] { return pref; });
    }
};

TEST_F(SettingsFixture, CommandLineBeatsEnvironmentBeatsFileBeatsDefaults) {
    pref = dir.path;
    struct Case {
        const char* name;
        const char* file;  // settings.json, or nullptr
        const char* envServer;
        std::vector<std::string> args;
        std::string server;
        int w, h;
    };
    const Case cases[] = {
        {"defaults", nullptr, nullptr, {}, "http://127.0.0.1:3000/", 1280, 720},
        {"file", R"({"server":"https://game.example:8443/base","size":"1024x768"})", nullptr, {},
         "https://game.example:8443/base/", 1024, 768},
        {"env over file", R"({"server":"http://file/"})", "http://env:3000", {}, "http://env:3000/", 1280, 720},
        {"args over env", R"({"size":"800x600"})", "http://env/", {"--server", "HTTP://arg:1/", "--size=640x360"},
         "http://arg:1/", 640, 360},
        {"bad file entries fall back", R"({"server":"ftp://x/","size":7})", nullptr, {}, "http://127.0.0.1:3000/", 1280,
         720},
        {"bad env falls back to file", R"({"server":"http://file/"})", "not a url", {}, "http://file/", 1280, 720},
        {"file not json", "{oops", nullptr, {}, "http://127.0.0.1:3000/", 1280, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir.path / "settings.json");
        if (c.file) TempDir::write(dir.path / "settings.json", c.file);
        env.clear();
        if (c.envServer) env["OKEY_SERVER"] = c.envServer;
        auto r = resolver().resolve(c.args);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.settings.server, c.server);
        EXPECT_EQ(r.settings.windowWidth, c.w);
        EXPECT_EQ(r.settings.windowHeight, c.h);
        EXPECT_EQ(r.settings.dataDir, dir.path);
    }
    // settings.json keeps its other entries for the parts that need them.
    TempDir::write(dir.path / "settings.json", R"({"store_public_key":"K"})");
    EXPECT_EQ(resolver().resolve({}).settings.file["store_public_key"], "K");
}

TEST_F(SettingsFixture, DataFolderFromArgumentThenEnvironmentThenPreferencePath) {
    pref = dir.path / "pref";
    env["OKEY_DATA_DIR"] = (dir.path / "env").string();
    EXPECT_EQ(resolver().resolve({"--data-dir", (dir.path / "arg").string()}).settings.dataDir, dir.path / "arg");
    EXPECT_EQ(resolver().resolve({}).settings.dataDir, dir.path / "env");
    env.clear();
    EXPECT_EQ(resolver().resolve({}).settings.dataDir, dir.path / "pref");
    // A relative folder is taken from the starting folder, once.
    auto rel = resolver().resolve({"--data-dir=rel/../d"}).settings.dataDir;
    EXPECT_TRUE(rel.is_absolute());
    EXPECT_EQ(rel.filename(), "d");
    pref.reset();
    auto none = resolver().resolve({});
    EXPECT_FALSE(none.ok());
}

TEST_F(SettingsFixture, BadCommandLinesAreErrors) {
    pref = dir.path;
    const std::vector<std::vector<std::string>> bad = {
        {"--server", "javascript:alert(1)"}, {"--server", "http://"}, {"--server", "http://h/?q=1"},
        {"--server", "http://a b/"},         {"--size", "12x12"},      {"--size", "1280"},
        {"--size", "99999999x2"},            {"--size"},               {"--bogus"},
        {"--data-dir="},
    };
    for (const auto& args : bad) {
        auto r = resolver().resolve(args);
        EXPECT_FALSE(r.ok()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_EQ(r.settings.server, plat::Settings::DEFAULT_SERVER);
    }
    EXPECT_TRUE(resolver().resolve({"--help"}).settings.helpRequested);
}

}  // namespace
