#pragma once
// A scrolling view of a long text, word-wrapped to its width. With HTML on it
// renders the small subset of HtmlText (headings, paragraphs, bold, line
// breaks, bulleted and numbered lists) for the game's own texts; text from
// the server must be shown with HTML off, as plain text.

#include <memory>
#include <string>
#include <vector>

#include "platform/display/TextField.h"
#include "platform/ui/HtmlText.h"
#include "platform/ui/Scroller.h"
#include "platform/ui/TextFormat.h"

namespace plat::ui {

class ScrollText : public Scroller {
public:
    ScrollText();
    ~ScrollText() override;

    const std::string& text() const { return text_; }
    void setText(std::string t);
    bool isHtml() const { return html_; }
    void setIsHtml(bool h);
    const TextFormat& textFormat() const { return format_; }
    void setTextFormat(const TextFormat& f);
    // Extra space after each paragraph, heading and list, in font sizes.
    void setParagraphSpacing(float ems);

    // The laid-out pieces, for tests: one text field per run of one style on
    // one line.
    std::vector<const TextField*> pieces() const;

protected:
    void layoutViewPort(float viewW, float viewH, float& contentW, float& contentH) override;

private:
    float measure(const std::string& s, float size, bool bold);

    std::string text_;
    bool html_ = false;
    TextFormat format_;
    float paragraphEms_ = 0.5f;
    TextField probe_{0, 0};
    float laidWidth_ = -1;
    bool dirtyText_ = true;
    float laidW_ = 0, laidH_ = 0;
};

}  // namespace plat::ui
