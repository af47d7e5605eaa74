#pragma once
// The settings by name, with their defaults and write rules. Device
// settings live in the store section "client", the settings the server
// keeps inside the stored user. A setter given the value its getter reads
// writes nothing; otherwise it writes (flushed), which announces the change,
// and then takes its own effect. Changing a server-side setting or the
// language marks CHANGED_REMOTE_OPTION, which the settings panel sends.

#include <cstdint>
#include <string>

namespace okey {

class OptionsPool {
public:
    static inline bool CHANGED_REMOTE_OPTION = false;

    static bool VIBRATION();
    static void setVIBRATION(bool value);
    // Effect sounds on (true when nothing is stored, as the start-up reads it).
    // The setter mutes or unmutes the group "fx".
    static bool SOUND();
    static void setSOUND(bool value);
    // The notification flag sent to the server (true when nothing is stored).
    static bool NOTIFICATION();
    static void setNOTIFICATION(bool value);
    static bool FRIENDSHIP_INVITATION();
    static void setFRIENDSHIP_INVITATION(bool value);
    static bool GAME_INVITATION();
    static void setGAME_INVITATION(bool value);
    // "tr" or "en": the stored choice, else "tr" on a Turkish device, else "en".
    // The setter switches the interface language; other codes are refused.
    static std::string LANGUAGE();
    static void setLANGUAGE(const std::string& code);
    static bool TEAM();
    static void setTEAM(bool value);
    static bool FOLDING();
    static void setFOLDING(bool value);
    static bool ASSISTS();
    static void setASSISTS(bool value);
    // The stored entry chips, else MIN_COIN of the game constants now.
    static double MIN_COIN();
    static void setMIN_COIN(double value);
    // The stored number of hands; 0 unless a whole number in range.
    static uint32_t TURNS();
    static void setTURNS(uint32_t value);

    // The device's primary language code, from the platform's device.
    static std::string deviceLanguage();
};

}  // namespace okey
