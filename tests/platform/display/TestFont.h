/*
 * Builds a bitmap font in memory, so that text tests need no font files. One function writes the
 * description as XML, and the other parses it together with an opaque white page.
 */
#pragma once
// A synthetic monospaced font: every glyph 8 x 16 pixels, advance 10, line
// height 20, native size 20, on one 256 x 256 page.

#include <memory>
#include <string>

#include "platform/display/BitmapFont.h"
#include "platform/display/Texture.h"

namespace okey_test {

inline std::string testFontXml(const std::string& face = "Mono", bool bold = false) {
    std::string xml = "<?xml version=\"1.0\"?><font><info face=\"" + face + "\" size=\"20\" bold=\"" +
                      (bold ? "1" : "0") +
                      "\"/><common lineHeight=\"20\" base=\"16\" scaleW=\"256\" scaleH=\"256\" pages=\"1\"/>"
                      "<pages><page id=\"0\" file=\"mono.png\"/></pages><chars>";
    // Covers the printable ASCII codes 32 to 126, laid out sixteen to a row in cells of 16 by 16.
    // "A", code 65, has index 33 and so sits at x = 16, y = 32. The space has an advance but no
    // pixels.
    for (int c = 32; c < 127; ++c) {
        int i = c - 32;
        xml += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string((i % 16) * 16) + "\" y=\"" +
               std::to_string((i / 16) * 16) + "\" width=\"" + (c == 32 ? "0" : "8") + "\" height=\"" +
               (c == 32 ? "0" : "16") + "\" xoffset=\"1\" yoffset=\"2\" xadvance=\"10\" page=\"0\"/>";
    }
    // Pulls "V" (86) 3 closer after "A" (65), giving kerning tests one known pair.
    xml += "</chars><kernings><kerning first=\"65\" second=\"86\" amount=\"-3\"/></kernings></font>";
    return xml;
}

inline std::shared_ptr<plat::BitmapFont> makeTestFont(const std::string& face = "Mono", bool bold = false) {
    auto page = plat::Texture::fromPixels(256, 256, std::vector<uint8_t>(256 * 256 * 4, 255));
    return plat::BitmapFont::fromXml(testFontXml(face, bold), page);
}

}  // namespace okey_test
