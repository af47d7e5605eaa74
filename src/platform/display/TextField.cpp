/*
 * Lays out text in a box and draws it as one quad per glyph. Setters that affect the arrangement
 * only mark the layout dirty; whatever reads a result calls layout() first, which does the work
 * once and stores it in the mutable fields. layout() picks the font and size, and arrange() breaks
 * lines, measures them and places glyphs. With auto scale, arrange() is first run as a mere check
 * at falling sizes, then once more to store the result.
 */
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Logger.h"
#include "platform/display/Painter.h"

namespace plat {

namespace {
// Stands for no limit in a growing direction; arrange() compares against it to turn wrapping off.
constexpr float UNLIMITED = std::numeric_limits<float>::max();

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<int> decodeUtf8(const std::string& s) {
    std::vector<int> out;
    out.reserve(s.size());
    std::size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length; 0 marks a byte that cannot start a
        // character. For C3 A9 the length is 2, the lead leaves 3, and 3 shifted by 6 plus 0x29
        // gives 0xE9.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        int cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so the next byte is tried as a start of its own: C3
            // 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}
}  // namespace

TextField::TextField(float width, float height, std::string text, std::string fontName, float fontSize,
                     uint32_t color)
    : text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize),
      color_(color),
      boxW_(std::max(0.0f, width)),
      boxH_(std::max(0.0f, height)) {}

void TextField::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    invalidate();
}
void TextField::setFontName(std::string n) {
    fontName_ = std::move(n);
    // Lets a missing font be reported again, once for the new name.
    warnedMissingFont_ = false;
    invalidate();
}
void TextField::setFontSize(float s) {
    // Negative and non-finite sizes become 0, which layout() reads as the font's own size.
    fontSize_ = std::isfinite(s) && s > 0 ? s : 0;
    invalidate();
}
void TextField::setBold(bool b) {
    bold_ = b;
    invalidate();
}
void TextField::setHAlign(HAlign a) {
    hAlign_ = a;
    invalidate();
}
void TextField::setVAlign(VAlign a) {
    vAlign_ = a;
    invalidate();
}
void TextField::setAutoSize(TextAutoSize a) {
    autoSize_ = a;
    invalidate();
}
void TextField::setWordWrap(bool w) {
    wordWrap_ = w;
    invalidate();
}
void TextField::setAutoScale(bool a) {
    autoScale_ = a;
    invalidate();
}
void TextField::setLeading(float l) {
    leading_ = std::isfinite(l) ? l : 0;
    invalidate();
}
void TextField::setLetterSpacing(float s) {
    letterSpacing_ = std::isfinite(s) ? s : 0;
    invalidate();
}
void TextField::setKerning(bool k) {
    kerning_ = k;
    invalidate();
}

float TextField::width() const {
    layout();
    return laidW_ * std::fabs(scaleX());
}
float TextField::height() const {
    layout();
    return laidH_ * std::fabs(scaleY());
}
// The box is kept in local points, so the scale is divided out: at scaleX 2, a width of 100 makes
// a box of 50, and width() multiplies it back. A scale of 0 is taken as 1 to avoid dividing by it.
// In a direction that auto size grows, the text decides the laid-out width instead.
void TextField::setWidth(float w) {
    float sx = scaleX() != 0 ? std::fabs(scaleX()) : 1;
    boxW_ = std::isfinite(w) ? std::max(0.0f, w / sx) : 0;
    invalidate();
}
void TextField::setHeight(float h) {
    float sy = scaleY() != 0 ? std::fabs(scaleY()) : 1;
    boxH_ = std::isfinite(h) ? std::max(0.0f, h / sy) : 0;
    invalidate();
}

Rect TextField::textBounds() const {
    layout();
    return textBounds_;
}
float TextField::effectiveFontSize() const {
    layout();
    return effectiveSize_;
}
int TextField::numLines() const {
    layout();
    return lines_;
}
const std::vector<TextField::Glyph>& TextField::glyphs() const {
    layout();
    return glyphs_;
}

void TextField::layout() const {
    // A font that arrives (or goes) after the last layout lays the text out again.
    const uint64_t fonts = FontRegistry::instance().generation();
    if (!dirty_ && fonts == fontsSeen_) return;
    // Cleared before the early return for a missing font too, so the lookup is not repeated on
    // each read; a change of the registry's generation triggers it again.
    dirty_ = false;
    fontsSeen_ = fonts;
    glyphs_.clear();
    lines_ = 0;
    // Held in a member because the glyphs keep plain pointers obtained from this font.
    font_ = FontRegistry::instance().getFont(fontName_, bold_);
    bool growW = autoSize_ == TextAutoSize::Horizontal || autoSize_ == TextAutoSize::Both;
    bool growH = autoSize_ == TextAutoSize::Vertical || autoSize_ == TextAutoSize::Both;
    laidW_ = boxW_;
    laidH_ = boxH_;
    textBounds_ = {};
    if (!font_ || font_->size() <= 0) {
        if (!warnedMissingFont_ && !text_.empty()) {
            Logger::warning("TextField: font not registered: " + fontName_);
            warnedMissingFont_ = true;
        }
        effectiveSize_ = fontSize_;
        return;
    }
    float size = fontSize_ > 0 ? fontSize_ : font_->size();
    float maxW = growW ? UNLIMITED : boxW_;
    float maxH = growH ? UNLIMITED : boxH_;
    // Shrinking needs both directions fixed, as a growing one has no limit to fit. From 12.5 the
    // sizes tried are 12.5, 11.5 and so on; the loop ends once the size is 1 or less, whether or
    // not the text fits by then.
    if (autoScale_ && !growW && !growH) {
        // Shrinks one point at a time, as readers expect from a label.
        while (size > 1 && !arrange(*font_, size, maxW, maxH, true)) size -= 1;
    }
    effectiveSize_ = size;
    arrange(*font_, size, maxW, maxH, false);
}

// With fitCheck set, it returns before any member is written, so it can be called for as many
// sizes as needed. Otherwise it stores the layout and returns true even if the text sticks out of
// the box.
bool TextField::arrange(const BitmapFont& font, float size, float maxW, float maxH, bool fitCheck) const {
    float scale = size / font.size();
    float lineH = font.lineHeight() * scale + leading_;
    bool wrap = wordWrap_ && maxW < UNLIMITED;
    std::vector<int> cps = decodeUtf8(text_);

    auto advance = [&](int prev, int cp) {
        const BitmapChar* ch = font.getChar(cp);
        if (!ch) return 0.0f;
        float k = (kerning_ && prev >= 0) ? font.kerning(prev, cp) * scale : 0;
        return k + ch->xAdvance * scale + letterSpacing_;
    };
    auto measure = [&](const std::vector<int>& line) {
        float w = 0;
        int prev = -1;
        for (int cp : line) {
            w += advance(prev, cp);
            prev = cp;
        }
        // Each advance includes letter spacing, but there is none after the last character: three
        // characters have two gaps.
        return line.empty() ? 0.0f : w - letterSpacing_;
    };

    // Break into lines.
    std::vector<std::vector<int>> lines(1);
    for (int cp : cps) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        auto& line = lines.back();
        line.push_back(cp);
        // A space never causes a break itself, since spaces at line ends are dropped later.
        if (!wrap || cp == ' ' || measure(line) <= maxW) continue;
        // Over the width: break at the last space, or before this character.
        auto sp = std::find(line.rbegin(), line.rend(), ' ');
        std::vector<int> rest;
        if (sp != line.rend()) {
            auto cut = sp.base();  // just after the space
            rest.assign(cut, line.end());
            // Takes out the space along with the tail: when "ab cd" gets too wide at d, the line
            // keeps "ab" and the next one starts with "cd".
            line.erase(cut - 1, line.end());
        } else if (line.size() > 1) {
            rest.push_back(line.back());
            line.pop_back();
        }
        // A lone character wider than the box stays on its line, which ensures progress. This push
        // may move the lines in memory, so the reference line is not valid after it.
        if (!rest.empty() || line.empty()) lines.push_back(std::move(rest));
    }
    // Spaces at line ends take no room.
    for (auto& l : lines)
        while (!l.empty() && l.back() == ' ') l.pop_back();

    float maxLine = 0;
    std::vector<float> widths;
    widths.reserve(lines.size());
    for (auto& l : lines) {
        widths.push_back(measure(l));
        maxLine = std::max(maxLine, widths.back());
    }
    // Leading counts between lines only: three lines of 20 with leading 4 take 3 * 24 - 4 = 68.
    float totalH = lines.empty() ? 0 : lines.size() * lineH - leading_;
    // The small tolerance keeps float rounding from rejecting text that fits exactly.
    if (fitCheck) return totalH <= maxH + 0.01f && maxLine <= maxW + 0.01f;

    bool growW = autoSize_ == TextAutoSize::Horizontal || autoSize_ == TextAutoSize::Both;
    bool growH = autoSize_ == TextAutoSize::Vertical || autoSize_ == TextAutoSize::Both;
    laidW_ = growW ? maxLine : boxW_;
    laidH_ = growH ? totalH : boxH_;
    lines_ = static_cast<int>(lines.size());

    float top = 0;
    // Text taller than the box gives a negative top: 68 in a box of 50 starts at -9 and sticks out
    // equally above and below.
    if (vAlign_ == VAlign::Center) top = (laidH_ - totalH) / 2;
    else if (vAlign_ == VAlign::Bottom) top = laidH_ - totalH;

    float minX = UNLIMITED, maxX = -UNLIMITED;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        float left = 0;
        if (hAlign_ == HAlign::Center) left = (laidW_ - widths[li]) / 2;
        else if (hAlign_ == HAlign::Right) left = laidW_ - widths[li];
        float y = top + li * lineH;
        float cursor = left;
        int prev = -1;
        for (int cp : lines[li]) {
            const BitmapChar* ch = font.getChar(cp);
            if (!ch) continue;
            if (kerning_ && prev >= 0) cursor += font.kerning(prev, cp) * scale;
            // A character without a texture, such as a space may be, adds no quad but still moves
            // the cursor.
            if (ch->texture) glyphs_.push_back({ch, cursor + ch->xOffset * scale, y + ch->yOffset * scale, scale});
            cursor += ch->xAdvance * scale + letterSpacing_;
            prev = cp;
        }
        if (!lines[li].empty()) {
            minX = std::min(minX, left);
            maxX = std::max(maxX, left + widths[li]);
        }
    }
    // If no line has characters, minX stays above maxX and the bounds become an empty rectangle.
    textBounds_ = minX <= maxX ? Rect{minX, top, maxX - minX, totalH} : Rect{0, top, 0, 0};
    return true;
}

Rect TextField::boundsUnder(const Matrix& m) const {
    layout();
    return m.transformRect({0, 0, laidW_, laidH_});
}

// The whole laid-out box takes the touch, gaps between letters included.
DisplayObject* TextField::hitTestContent(Point local, HitMode) {
    layout();
    return Rect{0, 0, laidW_, laidH_}.contains(local) ? this : nullptr;
}

void TextField::render(Painter& painter) const {
    layout();
    for (auto& g : glyphs_) {
        painter.batchQuad(g.ch->texture.get(), {g.x, g.y, g.ch->width * g.scale, g.ch->height * g.scale}, color_, 1);
    }
}

}  // namespace plat
