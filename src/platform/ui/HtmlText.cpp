/*
 * Turns markup into a flat list of blocks in one pass. parseHtmlSubset finds the tags and passes
 * them and the text between them, in order, to a Builder, which fills one open block at a time and
 * stores it on flush. Starting a block flushes the one before, so missing closing tags do no harm.
 * Bold and list state outlive a block, so they carry over from one to the next.
 */
#include "platform/ui/HtmlText.h"

#include "platform/display/Utf8.h"

#include <cctype>
#include <cstdint>

namespace plat::ui {

namespace {

const std::string NBSP = "\xC2\xA0";

// Decodes one entity starting at text[i] == '&'; returns the characters used
// (0 when it is no entity we know, so the '&' stays as it is).
std::size_t decodeEntity(std::string_view text, std::size_t i, std::string& out) {
    std::size_t semi = text.find(';', i);
    // A semicolon further off is taken as ordinary punctuation. For "&amp;" the distance is 4 and
    // 5 characters are used; the longest valid code point in hex, "&#x10FFFF;", has distance 9.
    if (semi == std::string_view::npos || semi - i > 10) return 0;
    std::string_view name = text.substr(i + 1, semi - i - 1);
    if (name.empty()) return 0;
    if (name[0] == '#') {
        uint32_t cp = 0;
        bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return 0;
        for (char c : digits) {
            int v;
            if (c >= '0' && c <= '9') v = c - '0';
            else if (hex && c >= 'a' && c <= 'f') v = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') v = c - 'A' + 10;
            else return 0;
            cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
            // The cap also prevents overflow: 0x110000 times 16 plus a digit still fits 32 bits,
            // however many digits follow.
            if (cp > 0x10FFFF) cp = 0x110000;  // saturate; becomes U+FFFD
        }
        appendUtf8(out, cp);
        return semi - i + 1;
    }
    struct Named {
        std::string_view name;
        std::string_view text;
    };
    static const Named NAMED[] = {{"amp", "&"}, {"lt", "<"},   {"gt", ">"},
                                  {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    // Names match exactly, case included, so "&AMP;" stays as written.
    for (const auto& n : NAMED) {
        if (name == n.name) {
            out += n.text;
            return semi - i + 1;
        }
    }
    return 0;
}

std::string lower(std::string_view s) {
    std::string r(s);
    // The cast matters: tolower is undefined for negative values, which a plain char may hold.
    for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// The bytes of a no-break space are not listed, so it is neither collapsed nor trimmed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Collects runs into current_ while open_ is set; blanks are normalised on the way in and trimmed
// at the end of a block.
class Builder {
public:
    std::vector<HtmlBlock> blocks;

    void startBlock(HtmlBlockKind kind, int level = 0) {
        flush();
        current_ = HtmlBlock{};
        current_.kind = kind;
        current_.headingLevel = level;
        if (kind == HtmlBlockKind::ListItem) {
            current_.listDepth = lists_.empty() ? 1 : static_cast<int>(lists_.size());
            // The counter belongs to the list, not the item, so an outer numbered list goes on
            // with 2 after a nested list inside item 1. An item outside a list gets depth 1 and
            // ordinal 0.
            if (!lists_.empty() && lists_.back().ordered) current_.ordinal = ++lists_.back().counter;
        }
        open_ = true;
        hadBreak_ = false;
    }

    void flush() {
        // Makes repeated flushes harmless, for instance a closing tag whose block has already
        // ended.
        if (!open_) return;
        open_ = false;
        auto& runs = current_.runs;
        // Trailing blanks, then one trailing line break (a break that ends a
        // block shows nothing), then blanks before it.
        trimTrailing(runs);
        if (!runs.empty() && runs.back().text.ends_with('\n')) {
            runs.back().text.pop_back();
            trimTrailing(runs);
        }
        std::erase_if(runs, [](const HtmlRun& r) { return r.text.empty(); });
        // "<p><br></p>" loses its break above and comes out as one paragraph with an empty run,
        // while "<p></p>" comes out as nothing.
        if (runs.empty()) {
            // A block of nothing but line breaks is a blank line.
            if (!hadBreak_ || current_.kind != HtmlBlockKind::Paragraph) return;
            runs.push_back(HtmlRun{"", false});
        }
        blocks.push_back(std::move(current_));
        current_ = HtmlBlock{};
    }

    // Holds a blank back until the next visible character, so any stretch of white space becomes
    // one: "a \n b" gives "a b". A blank at either end is kept, since it may separate this text
    // from a neighbouring run.
    void text(std::string_view raw) {
        std::string collapsed;
        bool space = false;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (isSpace(c)) {
                space = true;
                continue;
            }
            if (space) {
                collapsed += ' ';
                space = false;
            }
            if (c == '&') {
                std::string decoded;
                std::size_t used = decodeEntity(raw, i, decoded);
                if (used > 0) {
                    collapsed += decoded;
                    // One less than the length, because the loop's own ++i steps over the last
                    // character.
                    i += used - 1;
                    continue;
                }
            }
            collapsed += c;
        }
        if (space) collapsed += ' ';
        if (collapsed.empty()) return;
        if (!open_) {
            if (collapsed == " ") return;  // blanks between blocks
            startBlock(HtmlBlockKind::Paragraph);
        }
        append(collapsed);
    }

    void lineBreak() {
        if (!open_) startBlock(HtmlBlockKind::Paragraph);
        // Drops blanks before the break; append drops the one after it.
        trimTrailing(current_.runs);
        append("\n");
        hadBreak_ = true;
    }

    // Counts nesting, so in "<b>a<strong>b</strong>c</b>" the c is still bold. A surplus closing
    // tag is ignored.
    void bold(bool on) {
        if (on) ++bold_;
        else if (bold_ > 0) --bold_;
    }

    // Ends the item around a nested list, so its text so far becomes a block of its own, ahead of
    // the nested items.
    void openList(bool ordered) {
        flush();
        lists_.push_back({ordered, 0});
    }
    void closeList() {
        flush();
        if (!lists_.empty()) lists_.pop_back();
    }

private:
    struct ListState {
        bool ordered;
        int counter;
    };

    // Empty runs are passed over; a block without text counts as a line start.
    bool atLineStart() const {
        for (auto it = current_.runs.rbegin(); it != current_.runs.rend(); ++it)
            if (!it->text.empty()) return it->text.back() == '\n';
        return true;
    }

    // Blanks are matched across runs: after "a " a bold " b" is added as "b". Text of the same
    // weight joins the last run, so neighbouring runs differ in weight.
    void append(std::string s) {
        if (s.starts_with(' ') && atLineStart()) s.erase(0, 1);
        // A blank already ends the text before: do not double it.
        if (s.starts_with(' ')) {
            for (auto it = current_.runs.rbegin(); it != current_.runs.rend(); ++it) {
                if (it->text.empty()) continue;
                if (it->text.back() == ' ') s.erase(0, 1);
                break;
            }
        }
        if (s.empty()) return;
        bool b = bold_ > 0;
        if (!current_.runs.empty() && current_.runs.back().bold == b) current_.runs.back().text += s;
        else current_.runs.push_back(HtmlRun{std::move(s), b});
    }

    // Works backwards through the runs, removing those that become empty, as trailing blanks may
    // span several.
    static void trimTrailing(std::vector<HtmlRun>& runs) {
        while (!runs.empty()) {
            auto& t = runs.back().text;
            while (!t.empty() && t.back() == ' ') t.pop_back();
            if (!t.empty()) return;
            runs.pop_back();
        }
    }

    HtmlBlock current_;
    bool open_ = false;
    bool hadBreak_ = false;
    int bold_ = 0;
    std::vector<ListState> lists_;
};

}  // namespace

std::string HtmlBlock::plainText() const {
    std::string s;
    for (const auto& r : runs) s += r.text;
    return s;
}

std::vector<HtmlBlock> parseHtmlSubset(std::string_view html) {
    Builder b;
    std::size_t i = 0;
    std::size_t textStart = 0;
    // textStart marks the first character not yet handed over. Text must go out before its
    // following tag acts, or it would land in the wrong block or weight.
    auto flushText = [&](std::size_t end) {
        if (end > textStart) b.text(html.substr(textStart, end - textStart));
    };
    while (i < html.size()) {
        if (html[i] != '<') {
            ++i;
            continue;
        }
        if (html.substr(i, 4) == "<!--") {
            flushText(i);
            std::size_t end = html.find("-->", i + 4);
            // An unclosed comment swallows the rest of the input.
            i = end == std::string_view::npos ? html.size() : end + 3;
            textStart = i;
            continue;
        }
        std::size_t close = html.find('>', i + 1);
        // textStart stays put, so the last flush below still delivers this text, the '<' included.
        if (close == std::string_view::npos) break;  // a stray '<': the rest is text
        flushText(i);
        std::string_view inner = html.substr(i + 1, close - i - 1);
        i = close + 1;
        textStart = i;

        bool closing = !inner.empty() && inner[0] == '/';
        if (closing) inner.remove_prefix(1);
        std::size_t n = 0;
        while (n < inner.size() && std::isalnum(static_cast<unsigned char>(inner[n]))) ++n;
        // The name ends at the first character that is no letter or digit, so attributes and the
        // slash of "<br/>" are ignored.
        std::string tag = lower(inner.substr(0, n));

        if (tag == "p") {
            if (closing) b.flush();
            else b.startBlock(HtmlBlockKind::Paragraph);
        } else if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') {
            if (closing) b.flush();
            else b.startBlock(HtmlBlockKind::Heading, tag[1] - '0');
        } else if (tag == "li") {
            if (closing) b.flush();
            else b.startBlock(HtmlBlockKind::ListItem);
        } else if (tag == "ul" || tag == "ol") {
            if (closing) b.closeList();
            else b.openList(tag == "ol");
        } else if (tag == "br") {
            b.lineBreak();
        } else if (tag == "b" || tag == "strong") {
            b.bold(!closing);
        } else if (tag == "div") {
            // Opening and closing both just end the block; text inside a div starts a paragraph by
            // itself.
            b.flush();
        }
        // anything else: markup dropped, text kept
    }
    flushText(html.size());
    // Stores a block whose closing tag never came.
    b.flush();
    // A member of a local is not moved implicitly, so without std::move the blocks would be
    // copied.
    return std::move(b.blocks);
}

}  // namespace plat::ui
