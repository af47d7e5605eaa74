/*
 * Checks the HTML subset parser by itself and then the ScrollText that lays its blocks out as
 * positioned pieces of text. The parser test compares blocks and runs against a table. The layout
 * tests use a fixed format in a 100 by 60 view and turn each piece into a short string, so that
 * wrapping, bold and position are compared at once. The pieces are read after frames(), when the
 * layout has been done.
 */
#include "platform/ui/HtmlText.h"
#include "platform/ui/ScrollText.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

TEST(HtmlText, ParsesTheSubsetIntoBlocksAndRuns) {
    using K = HtmlBlockKind;
    struct Expect {
        K kind;
        int level, ordinal;
        std::vector<HtmlRun> runs;
    };
    // The cases fix these rules: runs of white space shrink to one space, tag names ignore case,
    // and a br inside a paragraph becomes a line feed, while one after a closed paragraph adds an
    // empty block. Unknown tags vanish but their text stays, and unknown entities and a lone < are
    // kept as written. Ordered items count from 1; other blocks have ordinal 0. Empty input gives
    // no blocks.
    struct Case {
        const char* html;
        std::vector<Expect> blocks;
    } cases[] = {
        {"<b>Kurallar</b><br><p>Dört  oyuncu\n oynar.</p><br>",
         {{K::Paragraph, 0, 0, {{"Kurallar", true}}}, {K::Paragraph, 0, 0, {{"Dört oyuncu oynar.", false}}},
          {K::Paragraph, 0, 0, {{"", false}}}}},
        {"<h2>TURNUVA KURALLARI</h2><ul><li>7 aşama</li><li>2 <strong>yenilgi</strong></li></ul>",
         {{K::Heading, 2, 0, {{"TURNUVA KURALLARI", false}}},
          {K::ListItem, 0, 0, {{"7 aşama", false}}},
          {K::ListItem, 0, 0, {{"2 ", false}, {"yenilgi", true}}}}},
        {"<ol><li>a</li><li>b</li></ol>", {{K::ListItem, 0, 1, {{"a", false}}}, {K::ListItem, 0, 2, {{"b", false}}}}},
        {"<P>x &amp; y &lt;3 &#252; &bogus;</P>", {{K::Paragraph, 0, 0, {{"x & y <3 \xC3\xBC &bogus;", false}}}}},
        {"<p>one<br>two</p>", {{K::Paragraph, 0, 0, {{"one\ntwo", false}}}}},
        {"<script>alert(1)</script><p>ok</p>", {{K::Paragraph, 0, 0, {{"alert(1)", false}}}, {K::Paragraph, 0, 0, {{"ok", false}}}}},
        {"a < b", {{K::Paragraph, 0, 0, {{"a < b", false}}}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        auto blocks = parseHtmlSubset(c.html);
        // Must stop the test on a mismatch, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(blocks.size(), c.blocks.size()) << c.html;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].kind, c.blocks[i].kind) << c.html << " block " << i;
            // The level is compared for headings alone; the 0 in the other rows is just a filler.
            if (c.blocks[i].kind == K::Heading) {
                EXPECT_EQ(blocks[i].headingLevel, c.blocks[i].level) << c.html;
            }
            EXPECT_EQ(blocks[i].ordinal, c.blocks[i].ordinal) << c.html << " block " << i;
            EXPECT_EQ(blocks[i].runs, c.blocks[i].runs) << c.html << " block " << i;
        }
    }
}

namespace {
class ScrollTextTest : public uitest::UiTest {
public:
    ScrollTextTest() {
        st = stage.addChild(std::make_unique<ScrollText>());
        TextFormat f;
        f.font = "Mono";
        f.size = 20;
        st->setTextFormat(f);
        st->setSize(100, 60);
    }
    // Writes a piece as text, a star if bold, then its position cut to whole points: "cd*@30,0" is
    // a bold cd at x = 30, y = 0.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (auto* p : st->pieces()) out.push_back(p->text() + (p->bold() ? "*" : "") + "@" + std::to_string(int(p->x())) + "," + std::to_string(int(p->y())));
        return out;
    }
    ScrollText* st;
};
}  // namespace

TEST_F(ScrollTextTest, WrapsWordsAndKeepsBoldRunsApart) {
    st->setIsHtml(true);
    st->setText("<p>ab <b>cd</b> efgh ij</p>");
    frames();
    // 10 points a glyph, 12 in bold, 100 wide: "ab cd efgh" does not fit one line.
    EXPECT_EQ(texts(), (std::vector<std::string>{"ab@0,0", "cd*@30,0", "efgh ij@0,20"}));
}

TEST_F(ScrollTextTest, PlainTextShowsMarkupAsWritten) {
    st->setIsHtml(false);
    st->setText("<b>x</b>");
    frames();
    ASSERT_EQ(st->pieces().size(), 1u);
    EXPECT_EQ(st->pieces()[0]->text(), "<b>x</b>");
    EXPECT_FALSE(st->pieces()[0]->bold());
}

TEST_F(ScrollTextTest, ListsGetMarkersAndScroll) {
    st->setIsHtml(true);
    st->setText("<ol><li>a</li><li>b</li><li>c</li><li>d</li></ol>");
    frames();
    auto t = texts();
    // Four items of two pieces each, marker before text, so the even indexes are markers and index
    // 7 is the text of the fourth item, at y = 3 * 20.
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0], "1.@6,0");
    EXPECT_EQ(t[1], "a@30,0");
    EXPECT_EQ(t[7], "d@30,60");
    EXPECT_FLOAT_EQ(st->maxVerticalScrollPosition(), 4 * 20 + 10 - 60);
}
