/*
 * Breaks a text into blocks, tokens and lines, and fills the view port with one TextField per
 * stretch of equal weight on a line. The setters mark the text dirty and invalidate;
 * layoutViewPort then rebuilds the fields, or returns the stored size when neither text nor width
 * changed. Word widths come from a probe field that stays outside the tree.
 */
#include "platform/ui/ScrollText.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

namespace {

// A word, a single blank or a line break. The weight travels with each token, so it is measured as
// it will be drawn.
struct Token {
    std::string text;
    bool bold;
    bool space;
    bool newline;
};

// Splits runs at blanks and line breaks. A word also ends with its run, so a word that turns bold
// midway gives two tokens with no blank between, and a line may break there.
std::vector<Token> tokenize(const std::vector<HtmlRun>& runs) {
    std::vector<Token> out;
    for (const HtmlRun& r : runs) {
        std::string word;
        auto flush = [&] {
            if (!word.empty()) out.push_back({word, r.bold, false, false});
            word.clear();
        };
        for (char c : r.text) {
            if (c == '\n') {
                flush();
                out.push_back({"", r.bold, false, true});
            } else if (c == ' ') {
                flush();
                out.push_back({" ", r.bold, true, false});
            } else {
                word += c;
            }
        }
        flush();
    }
    return out;
}

// At a base size of 20 the levels give 30, 26 and, from the default, 23.
float headingScale(int level) {
    switch (level) {
        case 1: return 1.5f;
        case 2: return 1.3f;
        default: return 1.15f;
    }
}

}  // namespace

ScrollText::ScrollText() {
    probe_.setAutoSize(TextAutoSize::Both);
    probe_.setWordWrap(false);
    // A word wider than the line still widens the content; with this policy the base sets the
    // horizontal range to 0 all the same.
    setHorizontalScrollPolicy(ScrollPolicy::Off);
}

ScrollText::~ScrollText() = default;

void ScrollText::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    dirtyText_ = true;
    invalidate(Invalidation::DATA);
}
void ScrollText::setIsHtml(bool h) {
    html_ = h;
    dirtyText_ = true;
    invalidate(Invalidation::DATA);
}
void ScrollText::setTextFormat(const TextFormat& f) {
    format_ = f;
    dirtyText_ = true;
    invalidate(Invalidation::STYLES);
}
void ScrollText::setParagraphSpacing(float ems) {
    paragraphEms_ = ems;
    dirtyText_ = true;
    invalidate(Invalidation::LAYOUT);
}

// List markers are text fields too, so they appear among the pieces.
std::vector<const TextField*> ScrollText::pieces() const {
    std::vector<const TextField*> out;
    for (auto& c : viewPort()->children())
        if (auto* t = dynamic_cast<const TextField*>(c.get())) out.push_back(t);
    return out;
}

// A blank's width is a difference: if "x x" measures 26 and "xx" 20, it is 6.
float ScrollText::measure(const std::string& s, float size, bool bold) {
    if (s.empty()) return 0;
    if (s == " ") return measure("x x", size, bold) - measure("xx", size, bold);  // a lone blank measures nothing
    probe_.setFontName(format_.font);
    probe_.setFontSize(size);
    probe_.setBold(bold);
    probe_.setLetterSpacing(format_.letterSpacing);
    probe_.setText(s);
    return probe_.width();
}

void ScrollText::layoutViewPort(float viewW, float, float& contentW, float& contentH) {
    // NaN asks for a natural width: the maximum if it is finite, otherwise 400.
    const float width = std::isnan(viewW) ? (std::isfinite(maxWidth()) ? maxWidth() : 400.0f) : viewW;
    // The base draw may call twice, first to measure and then with the final size; an unchanged
    // width need not build the fields again.
    if (!dirtyText_ && width == laidWidth_) {
        contentW = laidW_;
        contentH = laidH_;
        return;
    }
    dirtyText_ = false;
    laidWidth_ = width;
    viewPort()->removeChildren();

    std::vector<HtmlBlock> blocks;
    if (html_) {
        blocks = parseHtmlSubset(text_);
    } else {
        // Plain text: each line of the text a paragraph, shown as written.
        std::size_t start = 0;
        // The comparison includes the end, so an empty text gives one empty paragraph, and "a"
        // followed by a line break gives "a" and an empty one.
        while (start <= text_.size()) {
            std::size_t nl = text_.find('\n', start);
            HtmlBlock b;
            b.runs.push_back({text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start), false});
            blocks.push_back(std::move(b));
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }

    const float base = format_.size > 0 ? format_.size : 20;
    float y = 0, maxRight = 0;
    for (std::size_t bi = 0; bi < blocks.size(); ++bi) {
        const HtmlBlock& b = blocks[bi];
        const bool heading = b.kind == HtmlBlockKind::Heading;
        const float size = heading ? base * headingScale(b.headingLevel) : base;
        probe_.setFontName(format_.font);
        probe_.setFontSize(size);
        probe_.setText("Ag");
        const float lineH = probe_.height() + format_.leading;
        float indent = 0;
        std::vector<HtmlRun> runs = b.runs;
        if (heading)
            for (auto& r : runs) r.bold = true;
        if (b.kind == HtmlBlockKind::ListItem) {
            // At size 20 and depth 2 the text starts at 60 and its marker at 36. A depth below 1
            // counts as 1.
            indent = size * 1.5f * static_cast<float>(std::max(1, b.listDepth));
            std::string marker = b.ordinal > 0 ? std::to_string(b.ordinal) + "." : "-";
            auto mark = std::make_unique<TextField>(0, 0, marker);
            format_.applyTo(*mark);
            mark->setFontSize(size);
            mark->setAutoSize(TextAutoSize::Both);
            mark->setWordWrap(false);
            mark->setTouchable(false);
            mark->setPosition(indent - size * 1.2f, y);
            viewPort()->addChild(std::move(mark));
        }

        std::vector<Token> tokens = tokenize(runs);
        float x = indent;
        bool lineHasWords = false;
        // The piece being built on the current line.
        std::string piece;
        bool pieceBold = false;
        float pieceX = x;
        // Places the collected piece as a field at pieceX. Trailing blanks are cut from the field,
        // but x has already counted them, so the next piece still starts in the right place.
        auto emit = [&] {
            if (piece.empty()) return;
            while (!piece.empty() && piece.back() == ' ') piece.pop_back();
            if (piece.empty()) return;
            auto f = std::make_unique<TextField>(0, 0, piece);
            format_.applyTo(*f);
            f->setFontSize(size);
            f->setBold(pieceBold);
            f->setAutoSize(TextAutoSize::Both);
            f->setWordWrap(false);
            f->setTouchable(false);
            f->setPosition(pieceX, y);
            maxRight = std::max(maxRight, pieceX + f->width());
            viewPort()->addChild(std::move(f));
            piece.clear();
        };
        // The piece must go out first, because emit reads the y and pieceX of the line being left.
        auto newLine = [&] {
            emit();
            y += lineH;
            x = indent;
            pieceX = x;
            lineHasWords = false;
        };
        for (const Token& t : tokens) {
            if (t.newline) {
                newLine();
                continue;
            }
            if (t.space) {
                if (!lineHasWords) continue;  // no blanks at a line's start
                float w = measure(" ", size, t.bold);
                // A blank between pieces only moves on; inside one it is kept.
                if (!piece.empty() && t.bold == pieceBold) piece += ' ';
                else emit();
                x += w;
                continue;
            }
            float w = measure(t.text, size, t.bold);
            // With width 100 and x at 80, a word of 30 wraps. The first word of a line never does,
            // so one that is too long overflows instead of wrapping forever.
            if (lineHasWords && x + w > width) newLine();
            if (t.bold != pieceBold || piece.empty()) {
                // emit uses the old weight and start, so both change after it.
                emit();
                pieceBold = t.bold;
                pieceX = x;
            }
            piece += t.text;
            x += w;
            lineHasWords = true;
        }
        emit();
        // Even an empty block takes one line, which keeps blank lines of plain text visible.
        y += lineH;
        // Items of one list stay close together; the gap follows the last of them. At base 20 and
        // 0.5 ems it is 10.
        bool blockEnd = b.kind != HtmlBlockKind::ListItem ||
                        (bi + 1 < blocks.size() && blocks[bi + 1].kind != HtmlBlockKind::ListItem) || bi + 1 == blocks.size();
        if (html_ && blockEnd) y += base * paragraphEms_;
    }
    // The content is at least as wide as the layout width, so a measured scroller takes that full
    // width even for a short text.
    laidW_ = contentW = std::max(width, maxRight);
    laidH_ = contentH = y;
}

}  // namespace plat::ui
