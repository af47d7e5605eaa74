#pragma once
// The small HTML subset of the scrolling text view: headings (h1..h6),
// paragraphs, bold (b, strong), line breaks, bulleted and numbered lists.
// Only for the game's own texts. Unknown tags are dropped with their markup
// (their text stays), entities &amp; &lt; &gt; &quot; &apos; &nbsp; and
// numeric ones are decoded, white space collapses as in a browser.

#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

struct HtmlRun {
    std::string text;  // "\n" inside marks a line break
    bool bold = false;
    friend bool operator==(const HtmlRun&, const HtmlRun&) = default;
};

enum class HtmlBlockKind { Paragraph, Heading, ListItem };

struct HtmlBlock {
    HtmlBlockKind kind = HtmlBlockKind::Paragraph;
    int headingLevel = 0;  // 1..6 for headings
    int listDepth = 0;     // 1 for a top-level list item
    int ordinal = 0;       // 1, 2, ... in a numbered list; 0 for a bullet
    std::vector<HtmlRun> runs;

    std::string plainText() const;
};

std::vector<HtmlBlock> parseHtmlSubset(std::string_view html);

}  // namespace plat::ui
