/*
 * Works out the client's settings from built-in defaults, settings.json, environment variables and
 * the command line, later sources overriding earlier ones. The command line is parsed first
 * because it may name the data folder, and that folder must be known before settings.json can be
 * read. Values pass through the static checks on the way in, and a rejected one leaves the earlier
 * value standing. Problems are collected in the result instead of thrown: bad command-line input
 * and a missing data folder become errors, bad file or environment values become warnings.
 */
#include "platform/store/Settings.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace plat {

namespace {
// Limits for width and height alike; the size message in resolve() repeats these numbers as text
// and must change with them.
constexpr int MIN_SIDE = 64;
constexpr int MAX_SIDE = 16384;

std::optional<std::string> processEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    // A variable set to nothing counts as unset, so resolve() falls through to the next source.
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

std::optional<fs::path> sdlPrefPath() {
    // Also creates the folder (mode 0700) when it is missing.
    char* p = SDL_GetPrefPath("okey", "okey-client");
    if (!p) return std::nullopt;
    fs::path path(p);
    SDL_free(p);
    return path;
}

// Only s is lowered, so prefix must be given in lower case. A text shorter than the prefix does
// not match.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}
}  // namespace

SettingsResolver::SettingsResolver() : env_(processEnv), prefPath_(sdlPrefPath) {}

// Takes replacements for the environment and the preference folder. Either may be an empty
// function, as resolve() tests them before calling.
SettingsResolver::SettingsResolver(EnvLookup env, PrefPath prefPath) : env_(std::move(env)), prefPath_(std::move(prefPath)) {}

const char* SettingsResolver::usage() {
    return "usage: okey-client [--server URL] [--size WxH] [--data-dir DIR]\n"
           "  --server URL    the game server's base address (default http://127.0.0.1:3000/; env OKEY_SERVER)\n"
           "  --size WxH      the window size (default 1280x720)\n"
           "  --data-dir DIR  where settings.json and the stores live (env OKEY_DATA_DIR)\n";
}

std::optional<std::string> SettingsResolver::normaliseServer(const std::string& text) {
    size_t schemeEnd;
    if (startsWithNoCase(text, "http://"))
        schemeEnd = 7;
    else if (startsWithNoCase(text, "https://"))
        schemeEnd = 8;
    else
        return std::nullopt;
    for (unsigned char c : text)
        if (c <= ' ' || c == 0x7f) return std::nullopt;  // no spaces or control bytes in an address
    size_t hostEnd = text.find_first_of("/?#", schemeEnd);
    std::string authority = text.substr(schemeEnd, hostEnd == std::string::npos ? std::string::npos : hostEnd - schemeEnd);
    if (authority.empty()) return std::nullopt;
    if (text.find_first_of("?#") != std::string::npos) return std::nullopt;  // paths are appended to a base
    std::string out = text.substr(0, schemeEnd);
    for (size_t i = 0; i < schemeEnd; ++i) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    out += text.substr(schemeEnd);
    // Gives a base that a relative path can be appended to directly.
    if (out.back() != '/') out += '/';
    return out;
}

// "1280x720" splits at index 4 into 1280 and 720. Only the first x separates, so "800x600x2"
// leaves "600x2" as the height and fails on its letter.
std::optional<std::pair<int, int>> SettingsResolver::parseSize(const std::string& text) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return std::nullopt;
    auto number = [](const std::string& s) -> std::optional<int> {
        // At most six digits keeps v at or below 999999, so the sum cannot overflow an int before
        // the range test.
        if (s.empty() || s.size() > 6) return std::nullopt;
        int v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + (c - '0');
        }
        if (v < MIN_SIDE || v > MAX_SIDE) return std::nullopt;
        return v;
    };
    auto w = number(text.substr(0, x));
    auto h = number(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::make_pair(*w, *h);
}

// Checks only the Base64 form and decodes nothing, so a pass does not prove that the text is a
// key. "QQ==" passes; "QQ=A" fails for a letter after padding, and "Q===" for three padding signs.
bool SettingsResolver::isStorePublicKey(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return false;
    size_t padding = 0;
    for (unsigned char c : text) {
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') ++padding;
        else if (!alphabet || padding > 0) return false;  // '=' only at the end
    }
    return padding <= 2;
}

SettingsResult SettingsResolver::resolve(int argc, char** argv) const {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return resolve(args);
}

SettingsResult SettingsResolver::resolve(const std::vector<std::string>& args) const {
    SettingsResult r;
    Settings& s = r.settings;

    // The command line, read first and applied last.
    std::optional<std::string> argServer, argSize, argDataDir;
    // A repeated option overwrites its slot, so the last one wins and only that one is validated
    // later.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        if (a == "-h" || a == "--help") {
            // Reading goes on after a help request, so errors in the remaining arguments are still
            // collected.
            s.helpRequested = true;
            continue;
        }
        std::optional<std::string> value;
        // Splits "--size=800x600" at the first '=', so a value may itself contain one. Arguments
        // without the leading dashes are left whole and reported as unknown.
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
        }
        std::optional<std::string>* slot = a == "--server"     ? &argServer
                                           : a == "--size"     ? &argSize
                                           : a == "--data-dir" ? &argDataDir
                                                               : nullptr;
        if (!slot) {
            r.errors.push_back("unknown option " + a);
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                r.errors.push_back(a + " needs a value");
                continue;
            }
            // Advancing i here keeps the value from being read as an option on the next round.
            value = args[++i];
        }
        *slot = *value;
    }

    // The data folder.
    if (argDataDir && !argDataDir->empty()) {
        s.dataDir = *argDataDir;
    } else if (argDataDir) {
        // An empty folder given explicitly is an error and does not fall back to the environment
        // or the preference folder.
        r.errors.push_back("--data-dir needs a folder");
    } else if (auto envDir = env_ ? env_("OKEY_DATA_DIR") : std::nullopt) {
        s.dataDir = *envDir;
    } else if (auto pref = prefPath_ ? prefPath_() : std::nullopt) {
        s.dataDir = *pref;
    } else {
        r.errors.push_back("no data folder: give --data-dir DIR or set OKEY_DATA_DIR");
    }
    if (!s.dataDir.empty()) {
        std::error_code ec;
        // An absolute path keeps its meaning if the working directory changes later. Normalising
        // is purely textual, turning "/a/../b" into "/b" without looking at the disk; on an error
        // the path stays as given.
        fs::path abs = fs::absolute(s.dataDir, ec);
        if (!ec) s.dataDir = abs.lexically_normal();
    }

    // settings.json: a bad file is reported and left as it is (it is the user's own).
    if (!s.dataDir.empty()) {
        fs::path file = s.dataDir / "settings.json";
        std::error_code ec;
        // A missing file is no problem and gives no warning.
        if (fs::is_regular_file(file, ec)) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // Parsing without exceptions yields a discarded value for broken text, which is not an
            // object and so gets the same warning as a valid array.
            auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
            if (parsed.is_object())
                s.file = std::move(parsed);
            else
                r.warnings.push_back(file.string() + " is not a JSON object; ignored");
        }
    }

    // The fatal flag only picks the list the message goes to; in both cases s.server keeps what an
    // earlier source gave it.
    auto applyServer = [&](const std::string& value, const std::string& from, bool fatal) {
        if (auto url = normaliseServer(value)) {
            s.server = *url;
        } else {
            (fatal ? r.errors : r.warnings).push_back(from + ": \"" + value + "\" is not an http(s) address");
        }
    };
    auto applySize = [&](const std::string& value, const std::string& from, bool fatal) {
        if (auto size = parseSize(value)) {
            // Both sides come from the same source, since parseSize() yields a pair or nothing.
            s.windowWidth = size->first;
            s.windowHeight = size->second;
        } else {
            (fatal ? r.errors : r.warnings).push_back(from + ": \"" + value + "\" is not a size WxH from 64 to 16384");
        }
    };

    if (auto it = s.file.find("server"); it != s.file.end()) {
        if (it->is_string())
            applyServer(it->get<std::string>(), "settings.json server", false);
        else
            r.warnings.push_back("settings.json server: not a text; ignored");
    }
    if (auto it = s.file.find("size"); it != s.file.end()) {
        if (it->is_string())
            applySize(it->get<std::string>(), "settings.json size", false);
        else
            r.warnings.push_back("settings.json size: not a text; ignored");
    }
    // The key is checked but never repeated in a message.
    auto applyStoreKey = [&](const std::string& value, const std::string& from) {
        if (isStorePublicKey(value))
            s.storePublicKey = value;
        else
            r.warnings.push_back(from + ": not a Base64 public key; ignored");
    };
    if (auto it = s.file.find("store_public_key"); it != s.file.end()) {
        if (it->is_string())
            applyStoreKey(it->get<std::string>(), "settings.json store_public_key");
        else
            r.warnings.push_back("settings.json store_public_key: not a text; ignored");
    }
    // The order of these calls sets the precedence: with a server in the file, in OKEY_SERVER and
    // in --server, the last is used. If OKEY_SERVER is malformed, a warning is added and the
    // file's address remains. The size has no environment variable, and the store key has no
    // command-line option.
    if (auto envServer = env_ ? env_("OKEY_SERVER") : std::nullopt) applyServer(*envServer, "OKEY_SERVER", false);
    if (auto envKey = env_ ? env_("OKEY_STORE_PUBLIC_KEY") : std::nullopt) applyStoreKey(*envKey, "OKEY_STORE_PUBLIC_KEY");
    if (argServer) applyServer(*argServer, "--server", true);
    if (argSize) applySize(*argSize, "--size", true);
    return r;
}

}  // namespace plat
