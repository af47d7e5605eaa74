#pragma once
// Plain text in a bitmap font, laid out in a box: word wrap, horizontal and
// vertical alignment, auto size, shrink-to-fit, leading and letter spacing.
// No markup: the text is shown as it is. Fonts are found by name in the
// FontRegistry (a bold request takes the bold variant when there is one).

#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapFont.h"
#include "platform/display/DisplayObject.h"

namespace plat {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class TextAutoSize { None, Horizontal, Vertical, Both };

class TextField : public DisplayObject {
public:
    TextField(float width, float height, std::string text = {}, std::string fontName = {}, float fontSize = 0,
              uint32_t color = 0xFFFFFF);

    static void registerFont(std::shared_ptr<BitmapFont> font, std::string name = {}) {
        FontRegistry::instance().registerFont(std::move(font), std::move(name));
    }
    static void unregisterFont(std::string_view name) { FontRegistry::instance().unregisterFont(name); }
    static std::shared_ptr<BitmapFont> getFont(std::string_view name, bool bold = false) {
        return FontRegistry::instance().getFont(name, bold);
    }

    const std::string& text() const { return text_; }
    void setText(std::string t);
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string n);
    // 0 means the font's own size.
    float fontSize() const { return fontSize_; }
    void setFontSize(float s);
    uint32_t color() const { return color_; }
    void setColor(uint32_t c) {
        if (c == color_) return;
        color_ = c;
        setRequiresRedraw();
    }
    bool bold() const { return bold_; }
    void setBold(bool b);
    HAlign hAlign() const { return hAlign_; }
    void setHAlign(HAlign a);
    VAlign vAlign() const { return vAlign_; }
    void setVAlign(VAlign a);
    TextAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextAutoSize a);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool w);
    // Shrinks the text until it fits the box.
    bool autoScale() const { return autoScale_; }
    void setAutoScale(bool a);
    // Extra space between lines, in points.
    float leading() const { return leading_; }
    void setLeading(float l);
    float letterSpacing() const { return letterSpacing_; }
    void setLetterSpacing(float s);
    bool kerning() const { return kerning_; }
    void setKerning(bool k);

    // The box (auto size grows it to the text).
    float width() const override;
    float height() const override;
    void setWidth(float w) override;
    void setHeight(float h) override;
    // The area covered by the text inside the box, local coordinates.
    Rect textBounds() const;
    // The size the text is drawn at after shrink-to-fit.
    float effectiveFontSize() const;
    int numLines() const;

    Rect boundsUnder(const Matrix& m) const override;
    void render(Painter& painter) const override;

    struct Glyph {
        const BitmapChar* ch = nullptr;
        float x = 0, y = 0;  // top-left of the glyph quad in local points
        float scale = 1;
    };
    const std::vector<Glyph>& glyphs() const;

protected:
    DisplayObject* hitTestContent(Point local, HitMode mode) override;

private:
    void invalidate() {
        dirty_ = true;
        setRequiresRedraw();
    }
    void layout() const;
    // Arranges at one size; false when it does not fit the box.
    bool arrange(const BitmapFont& font, float size, float boxW, float boxH, bool fitCheck) const;

    std::string text_;
    std::string fontName_;
    float fontSize_ = 0;
    uint32_t color_ = 0xFFFFFF;
    bool bold_ = false;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Center;
    TextAutoSize autoSize_ = TextAutoSize::None;
    bool wordWrap_ = true;
    bool autoScale_ = false;
    bool kerning_ = true;
    float leading_ = 0;
    float letterSpacing_ = 0;
    float boxW_ = 0;
    float boxH_ = 0;

    mutable bool dirty_ = true;
    mutable uint64_t fontsSeen_ = 0;  // the registry's generation at the last layout
    mutable std::vector<Glyph> glyphs_;
    mutable std::shared_ptr<BitmapFont> font_;
    mutable float laidW_ = 0, laidH_ = 0;  // box after auto size
    mutable Rect textBounds_;
    mutable float effectiveSize_ = 0;
    mutable int lines_ = 0;
    mutable bool warnedMissingFont_ = false;
};

}  // namespace plat
