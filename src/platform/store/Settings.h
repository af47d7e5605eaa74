#pragma once
// The client's settings: the server's base address, the window size and the
// data folder, plus whatever else settings.json holds (application ids of the
// outside services, the store's public key) for the parts that need it.
//
// The data folder comes from --data-dir, else OKEY_DATA_DIR, else the
// platform's per-user preference folder. The other settings: the command
// line wins over the environment, which wins over settings.json in the data
// folder, which wins over the defaults.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace plat {

struct Settings {
    static constexpr const char* DEFAULT_SERVER = "http://127.0.0.1:3000/";
    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 720;

    std::string server = DEFAULT_SERVER;  // always ends in "/"
    int windowWidth = DEFAULT_WIDTH;
    int windowHeight = DEFAULT_HEIGHT;
    std::filesystem::path dataDir;
    // The device store's public key (Base64 of the key's X.509 form) that
    // store billing is set up with: settings.json "store_public_key" or
    // OKEY_STORE_PUBLIC_KEY, empty by default. Never logged.
    std::string storePublicKey;
    // settings.json as read (an empty object without one).
    nlohmann::json file = nlohmann::json::object();
    bool helpRequested = false;
};

struct SettingsResult {
    Settings settings;
    // Faults that stop the start (a bad command line, no data folder).
    std::vector<std::string> errors;
    // Values ignored in favour of the next source (bad environment or file entries).
    std::vector<std::string> warnings;
    bool ok() const { return errors.empty(); }
};

class SettingsResolver {
public:
    using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;
    using PrefPath = std::function<std::optional<std::filesystem::path>()>;

    // Defaults read the process environment and SDL's preference path.
    SettingsResolver();
    SettingsResolver(EnvLookup env, PrefPath prefPath);

    SettingsResult resolve(const std::vector<std::string>& args) const;
    SettingsResult resolve(int argc, char** argv) const;

    static const char* usage();
    // "http://host:port/path" with a trailing slash, or nothing when the text is no http(s) address.
    static std::optional<std::string> normaliseServer(const std::string& text);
    // A store public key: one line of Base64 text (padding only at its end).
    static bool isStorePublicKey(const std::string& text);
    // "WxH" to a size, or nothing when it is malformed or out of range.
    static std::optional<std::pair<int, int>> parseSize(const std::string& text);

private:
    EnvLookup env_;
    PrefPath prefPath_;
};

}  // namespace plat
