/*
 * Holds the process-wide device pointer and the text helpers that devices share: one reduces a
 * locale to a language code, the other screens addresses before they reach the browser.
 */
#include "platform/device/Device.h"

#include <stdexcept>

namespace plat {

namespace {
Device* g_device = nullptr;

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

Device& Device::instance() {
    if (!g_device) throw std::logic_error("Device: no device set");
    return *g_device;
}

bool Device::hasInstance() { return g_device != nullptr; }
// The pointer is not owned, so the device must outlive its use here; null unsets it.
void Device::setInstance(Device* device) { g_device = device; }

std::string Device::primaryLanguage(std::string_view value) {
    if (value == "C" || value == "POSIX" || value.rfind("C.", 0) == 0) return "en";
    std::string code;
    for (char c : value) {
        if (!isAsciiLetter(c)) break;
        code += lowerAscii(c);
    }
    // Language codes are two or three letters; anything else is no code.
    if (code.size() < 2 || code.size() > 3) return {};
    return code;
}

bool Device::isOpenableUrl(std::string_view url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += lowerAscii(c);
    std::string_view rest;
    if (lower.rfind("https://", 0) == 0) rest = url.substr(8);
    else if (lower.rfind("http://", 0) == 0) rest = url.substr(7);
    else return false;
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
    // Unsigned, since with a signed char the bytes above 0x7F would be negative and count as
    // control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;  // no blanks or control characters
    return true;
}

}  // namespace plat
