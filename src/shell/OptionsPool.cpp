/*
 * Gives each setting a typed getter and setter over one path in the shared store, in section
 * "client" or "user". Getters read the store on every call and fall back to a default when the
 * value is absent or unusable. Setters go through write, which compares with the getter and
 * reports whether it stored anything; muting, switching the language and raising the remote flag
 * follow only on a real change.
 */
#include "shell/OptionsPool.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/audio/SoundManager.h"
#include "platform/core/Logger.h"
#include "platform/device/Device.h"
#include "shell/Chips.h"
#include "shell/LanguageSelector.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"

namespace okey {

namespace {
constexpr const char* CLIENT = "client";
constexpr const char* USER = "user";

SharedObjectManager& so() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }

// A value of the wrong type, such as the number 1, yields the fallback and is not converted.
bool readBool(const char* section, const char* path, bool fallback) {
    nlohmann::json v = so().getProperty(section, path);
    return v.is_boolean() ? v.get<bool>() : fallback;
}

// Raises the flag and never lowers it: a setting changed and then changed back still leaves it
// raised.
void markRemote() { OptionsPool::CHANGED_REMOTE_OPTION = true; }

// The setter rule: nothing when the getter already reads the value.
template <typename T, typename Getter>
bool write(const char* section, const char* path, const T& value, Getter getter) {
    // The comparison is with what the getter reads, defaults included. With nothing stored,
    // setSOUND(true) writes nothing, while setSOUND(false) stores false.
    if (getter() == value) return false;
    so().setProperty(section, path, value, true);
    return true;
}
}  // namespace

bool OptionsPool::VIBRATION() { return readBool(CLIENT, "settings.vibration", false); }
void OptionsPool::setVIBRATION(bool v) { write(CLIENT, "settings.vibration", v, VIBRATION); }

bool OptionsPool::SOUND() { return readBool(CLIENT, "settings.sound", true); }
void OptionsPool::setSOUND(bool v) {
    if (!write(CLIENT, "settings.sound", v, SOUND)) return;
    try {
        // Muted is the opposite of the setting. The value is stored by now, so a failing sound
        // service does not undo the player's choice.
        StaticPool::soundManager().setMuted("fx", !v);
    } catch (const std::exception& e) {
        plat::Logger::error(std::string("sound service: ") + e.what());
    }
}

bool OptionsPool::NOTIFICATION() { return readBool(USER, "general_settings.notification", true); }
void OptionsPool::setNOTIFICATION(bool v) {
    if (write(USER, "general_settings.notification", v, NOTIFICATION)) markRemote();
}

bool OptionsPool::FRIENDSHIP_INVITATION() { return readBool(USER, "general_settings.friend_request", false); }
void OptionsPool::setFRIENDSHIP_INVITATION(bool v) {
    if (write(USER, "general_settings.friend_request", v, FRIENDSHIP_INVITATION)) markRemote();
}

bool OptionsPool::GAME_INVITATION() { return readBool(USER, "general_settings.invitation", false); }
void OptionsPool::setGAME_INVITATION(bool v) {
    if (write(USER, "general_settings.invitation", v, GAME_INVITATION)) markRemote();
}

// An empty result stands for no device or a failed query; LANGUAGE then settles on "en".
std::string OptionsPool::deviceLanguage() {
    if (!plat::Device::hasInstance()) return {};
    try {
        return plat::Device::instance().language();
    } catch (const std::exception& e) {
        plat::Logger::warning(std::string("device language: ") + e.what());
        return {};
    }
}

std::string OptionsPool::LANGUAGE() {
    nlohmann::json v = so().getProperty(CLIENT, "settings.language");
    // A stored code other than these two is passed over like an absent one, and the device
    // decides.
    if (v.is_string() && (v == "tr" || v == "en")) return v.get<std::string>();
    return deviceLanguage() == "tr" ? "tr" : "en";
}
void OptionsPool::setLANGUAGE(const std::string& code) {
    if (code != "tr" && code != "en") {
        // The text table has Turkish and English only; another code would blank every text.
        plat::Logger::warning("language refused: " + code);
        return;
    }
    // Choosing "tr" on a Turkish device with nothing stored writes nothing, so the language goes
    // on following the device.
    if (!write(CLIENT, "settings.language", code, LANGUAGE)) return;
    LanguageSelector::selectLanguage(code);
    markRemote();
}

bool OptionsPool::TEAM() { return readBool(USER, "table_settings.is_team", false); }
void OptionsPool::setTEAM(bool v) {
    if (write(USER, "table_settings.is_team", v, TEAM)) markRemote();
}

bool OptionsPool::FOLDING() { return readBool(USER, "table_settings.is_folding", false); }
void OptionsPool::setFOLDING(bool v) {
    if (write(USER, "table_settings.is_folding", v, FOLDING)) markRemote();
}

bool OptionsPool::ASSISTS() { return readBool(USER, "table_settings.is_assist", false); }
void OptionsPool::setASSISTS(bool v) {
    if (write(USER, "table_settings.is_assist", v, ASSISTS)) markRemote();
}

// The one reader of the stored entry chips, for quick play, play again,
// table creation and the settings panel alike. The client only ever stores
// whole entries on the slider's grid, so a value that is no whole chip amount
// was never the player's choice: it counts as none, like an absent one.
double OptionsPool::MIN_COIN() {
    nlohmann::json v = so().getProperty(USER, "table_settings.min_coin");
    // An absent value is ordinary and takes the default silently; only a present but unusable one
    // is logged below.
    if (v.is_null()) return StaticPool::GAME_STATICS.MIN_COIN;
    if (auto chips = Chips::whole(v)) return static_cast<double>(*chips);
    plat::Logger::warning("stored entry chips " + v.dump() + " are no chip amount: the smallest entry is used");
    return StaticPool::GAME_STATICS.MIN_COIN;
}
void OptionsPool::setMIN_COIN(double v) {
    // Tested before the store is touched, by the same rule the getter applies, so a refused value
    // leaves the earlier entry in place.
    if (!Chips::whole(v)) {
        plat::Logger::warning("entry chips refused: not a whole chip amount");
        return;
    }
    // With nothing stored, choosing the current smallest entry writes nothing, and the setting
    // keeps following the game constant if that changes.
    if (write(USER, "table_settings.min_coin", v, MIN_COIN)) markRemote();
}

// Accepts a whole number in whichever form the JSON holds it, integer or floating point; 0 stands
// for everything else.
uint32_t OptionsPool::TURNS() {
    nlohmann::json v = so().getProperty(USER, "table_settings.turns");
    if (v.is_number_unsigned() || v.is_number_integer()) {
        // In nlohmann::json is_number_integer also holds for unsigned values, so the second test
        // singles out signed storage, where a negative number can occur.
        if (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() < 0) return 0;
        uint64_t n = v.get<uint64_t>();
        // Compared in 64 bits before narrowing: 4294967297 gives 0 here, where a bare cast would
        // wrap it to 1.
        return n <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(n) : 0;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 3.0 passes and gives 3, while 3.5 gives 0. The range is tested before the cast because
        // converting a double that does not fit the integer type is undefined behaviour.
        if (std::isfinite(d) && d >= 0 && d <= std::numeric_limits<uint32_t>::max() && std::floor(d) == d)
            return static_cast<uint32_t>(d);
    }
    return 0;
}
void OptionsPool::setTURNS(uint32_t v) {
    if (write(USER, "table_settings.turns", v, TURNS)) markRemote();
}

}  // namespace okey
