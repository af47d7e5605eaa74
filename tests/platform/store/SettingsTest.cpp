/*
 * Checks how SettingsResolver merges the command line, environment, settings.json and built-in
 * defaults into one result. The fixture feeds it a fake environment and preference path, so the
 * real ones play no part. Tests fill those sources, call resolve() and compare the settings, the
 * ok() flag and the warnings. Bad values in the file or environment fall through to the next
 * source, while a bad command line makes the result fail.
 */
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

// The lambdas capture the fixture and read env and pref when they are called, so a test can change
// either between two calls. Since they hold this, a resolver must not outlive the fixture.
struct SettingsFixture : ::testing::Test {
    TempDir dir;
    std::map<std::string, std::string> env;
    // Empty stands for a system that offers no preference path.
    std::optional<fs::path> pref;

    SettingsResolver resolver() {
        return SettingsResolver(
            [this](const std::string& k) -> std::optional<std::string> {
                auto it = env.find(k);
                // Using find() keeps an unset variable apart from an empty one; operator[] would
                // insert an empty entry.
                return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
            },
            [this] { return pref; });
    }
};

TEST_F(SettingsFixture, CommandLineBeatsEnvironmentBeatsFileBeatsDefaults) {
    // With no argument or variable for it, the data folder is the preference path, and
    // settings.json is read from there.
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
        // Cases without a file must not read the one left by the case before. Removing a file that
        // is absent is no error.
        fs::remove(dir.path / "settings.json");
        if (c.file) TempDir::write(dir.path / "settings.json", c.file);
        env.clear();
        if (c.envServer) env["OKEY_SERVER"] = c.envServer;
        auto r = resolver().resolve(c.args);
        // Holds for the cases with bad file or environment entries too, since those only fall
        // back.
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
    // The absolute part depends on the folder the test is started from, so only the last name is
    // compared.
    EXPECT_TRUE(rel.is_absolute());
    EXPECT_EQ(rel.filename(), "d");
    // With argument, variable and preference path all absent there is no data folder, and that is
    // an error rather than a guess.
    pref.reset();
    auto none = resolver().resolve({});
    EXPECT_FALSE(none.ok());
}

TEST_F(SettingsFixture, BadCommandLinesAreErrors) {
    pref = dir.path;
    // Covers wrong schemes, a missing host, a query, a space, sizes out of range or incomplete, a
    // missing value, an unknown option and an empty folder.
    const std::vector<std::vector<std::string>> bad = {
        {"--server", "javascript:alert(1)"}, {"--server", "http://"}, {"--server", "http://h/?q=1"},
        {"--server", "http://a b/"},         {"--size", "12x12"},      {"--size", "1280"},
        {"--size", "99999999x2"},            {"--size"},               {"--bogus"},
        {"--data-dir="},
    };
    for (const auto& args : bad) {
        auto r = resolver().resolve(args);
        // Some of these lines have a single argument, so args[1] is read only when it exists.
        EXPECT_FALSE(r.ok()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        // A refused address must not leak into the result; the default stays.
        EXPECT_EQ(r.settings.server, plat::Settings::DEFAULT_SERVER);
    }
    EXPECT_TRUE(resolver().resolve({"--help"}).settings.helpRequested);
}

}  // namespace

namespace {

// A made-up key of the right shape (Base64, as long as an RSA-2048 key's).
std::string sampleKey(char fill) {
    std::string key = "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA";
    while (key.size() < 386) key += fill;
    // The length is 386 + 6 = 392, which is 98 whole groups of four, so the shape check passes
    // without padding. The fill must itself be a Base64 character.
    return key + "IDAQAB";
}

TEST_F(SettingsFixture, StorePublicKeyComesFromTheEnvironmentOrTheFileAndIsNeverRepeated) {
    pref = dir.path;
    // Different fill characters make the two keys unequal, so a comparison shows which source won.
    const std::string fileKey = sampleKey('f'), envKey = sampleKey('e');
    struct Case {
        const char* name;
        std::string file;  // settings.json
        std::optional<std::string> env;
        std::string key;
        bool warned;
    };
    const Case cases[] = {
        {"empty by default", "{}", std::nullopt, "", false},
        {"from the file", R"({"store_public_key":")" + fileKey + R"("})", std::nullopt, fileKey, false},
        {"environment over file", R"({"store_public_key":")" + fileKey + R"("})", envKey, envKey, false},
        {"bad environment keeps the file's", R"({"store_public_key":")" + fileKey + R"("})", "not base64 !", fileKey,
         true},
        {"not a text", R"({"store_public_key":42})", std::nullopt, "", true},
        {"padding inside", R"({"store_public_key":"AB==CDEF"})", std::nullopt, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir::write(dir.path / "settings.json", c.file);
        env.clear();
        if (c.env) env["OKEY_STORE_PUBLIC_KEY"] = *c.env;
        auto r = resolver().resolve({});
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.settings.storePublicKey, c.key);
        EXPECT_EQ(!r.warnings.empty(), c.warned);
        // Warnings may end up in logs, so they must not quote the file's key or the refused
        // environment text.
        for (const auto& w : r.warnings) {
            EXPECT_EQ(w.find(fileKey), std::string::npos) << w;
            EXPECT_EQ(w.find("not base64 !"), std::string::npos) << w;
        }
    }
}

TEST(StorePublicKey, ShapeCheck) {
    EXPECT_TRUE(SettingsResolver::isStorePublicKey(sampleKey('A')));
    EXPECT_TRUE(SettingsResolver::isStorePublicKey("QUJD"));
    EXPECT_TRUE(SettingsResolver::isStorePublicKey("QUI="));
    EXPECT_FALSE(SettingsResolver::isStorePublicKey(""));
    EXPECT_FALSE(SettingsResolver::isStorePublicKey("QUJ"));         // not whole quads
    EXPECT_FALSE(SettingsResolver::isStorePublicKey("Q==="));       // too much padding
    // Four characters long, so the length is right and only the space can cause the refusal.
    EXPECT_FALSE(SettingsResolver::isStorePublicKey("QU J"));
    EXPECT_FALSE(SettingsResolver::isStorePublicKey("QUJD\nQUJD"));  // one line
    // Two bytes outside ASCII plus "AB" again make four. The literal is split because the \x9C
    // escape would otherwise take in the A and B as hex digits.
    EXPECT_FALSE(SettingsResolver::isStorePublicKey("\xC3\x9C" "AB"));
}

}  // namespace
