#pragma once
// How a toolkit text looks: font by name (FontRegistry), size (0: the
// font's own), colour, bold, alignment, extra line spacing.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/display/TextField.h"

namespace plat::ui {

struct TextFormat {
    std::string font;
    float size = 0;
    uint32_t color = 0xFFFFFF;
    bool bold = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    float leading = 0;
    float letterSpacing = 0;

    void applyTo(TextField& field) const {
        field.setFontName(font);
        field.setFontSize(size);
        field.setColor(color);
        field.setBold(bold);
        field.setHAlign(hAlign);
        field.setVAlign(vAlign);
        field.setLeading(leading);
        field.setLetterSpacing(letterSpacing);
    }
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// Overrides of single fields on top of a shared style.
struct TextFormatOverrides {
    std::optional<std::string> font;
    std::optional<float> size;
    std::optional<uint32_t> color;
    std::optional<bool> bold;
    std::optional<HAlign> hAlign;
    std::optional<VAlign> vAlign;
    std::optional<float> leading;

    TextFormat over(TextFormat base) const {
        if (font) base.font = *font;
        if (size) base.size = *size;
        if (color) base.color = *color;
        if (bold) base.bold = *bold;
        if (hAlign) base.hAlign = *hAlign;
        if (vAlign) base.vAlign = *vAlign;
        if (leading) base.leading = *leading;
        return base;
    }
};

}  // namespace plat::ui
