/*
 * Copies a name byte by byte in one pass, putting a single blank in place of each control
 * character.
 */
#include "shell/PlayerName.h"

namespace okey {

std::string PlayerName::plain(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and wrongly pass the test for
        // values below 0x20.
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
            // U+0080 to U+009F, the C1 controls, written in two bytes.
            out += ' ';
            // Skips the second byte, so the pair becomes one blank.
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace okey
