#pragma once
// A text in the application's label style: the global style (set once, when
// the fonts are in) under the label's own overrides. Without a width the
// label sizes itself to its text; with one and word wrap it grows down.

#include <string>

#include "platform/display/TextField.h"
#include "platform/ui/Component.h"
#include "platform/ui/TextFormat.h"

namespace plat::ui {

class Label : public Component {
public:
    Label();
    explicit Label(std::string text);
    ~Label() override;

    static TextFormat& globalStyle();

    const std::string& text() const { return text_; }
    void setText(std::string t);
    const TextFormatOverrides& overrides() const { return overrides_; }
    void setOverrides(const TextFormatOverrides& o);
    void setFontName(std::string f);
    void setFontSize(float s);
    void setFontColor(uint32_t c);
    void setBold(bool b);
    void setHAlign(HAlign a);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool w);
    // The format in effect: the global style under the overrides.
    TextFormat effectiveFormat() const { return overrides_.over(globalStyle()); }
    TextField* textField() const { return field_; }

protected:
    void draw() override;

private:
    std::string text_;
    TextFormatOverrides overrides_;
    bool wordWrap_ = false;
    TextField* field_ = nullptr;
};

}  // namespace plat::ui
