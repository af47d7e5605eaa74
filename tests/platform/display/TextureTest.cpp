/*
 * Checks how textures, atlases, XML and bitmap fonts turn raw input into regions, sizes and
 * lookups. Most texture checks start from one small image whose alpha encodes the pixel position,
 * so a single alpha reading tells which root texel a region, rotation or scale led to. Atlas and
 * font tests go through XML text, so they depend on the parser rules that the Xml tests pin down.
 * Refused input shows up as a null or empty result, while a bad entry inside a good document is
 * skipped and its neighbours are kept.
 */
#include <gtest/gtest.h>

#include "platform/display/BitmapFont.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/Xml.h"
#include "TestFont.h"

using namespace plat;

namespace {
// 4 x 4 image; alpha of pixel (x, y) = 10 * (y * 4 + x).
std::shared_ptr<Texture> gradient(float scale = 1) {
    std::vector<uint8_t> px(4 * 4 * 4, 0);
    // The largest value is 10 * 15 = 150, so each of the 16 alphas fits a byte and is unique.
    // Colour stays zero because these tests read only alpha.
    for (int i = 0; i < 16; ++i) px[i * 4 + 3] = static_cast<uint8_t>(10 * i);
    return Texture::fromPixels(4, 4, std::move(px), scale);
}
// Divided by 255 because alphaAt answers in the range 0 to 1, not in bytes.
float alphaOfPixel(int x, int y) { return 10.0f * (y * 4 + x) / 255.0f; }
}  // namespace

// Content coordinates run from 0 to 1 over the region. In the plain case 0.25 of 2 texels is 0.5,
// plus the origin 1 gives 1.5, so pixel 1; 0.99 gives 2.98, so pixel 2. A rotated 3 x 2 region is
// shown as 2 x 3, and going down the content walks backwards along the stored x: v 0.01 reads x =
// 2, v 0.99 reads x = 0.
TEST(Texture, SubTextureMapsContentToTheRightTexels) {
    auto root = gradient();
    struct Case {
        const char* what;
        Rect region;
        bool rotated;
        float u, v;  // over the content
        int px, py;  // expected root pixel
        float w, h;  // size in points
    } cases[] = {
        {"plain region", {1, 1, 2, 2}, false, 0.25f, 0.25f, 1, 1, 2, 2},
        {"plain region, far corner", {1, 1, 2, 2}, false, 0.99f, 0.99f, 2, 2, 2, 2},
        {"rotated: top-left shows the stored top-right", {0, 0, 3, 2}, true, 0.01f, 0.01f, 2, 0, 2, 3},
        {"rotated: bottom-left shows the stored top-left", {0, 0, 3, 2}, true, 0.01f, 0.99f, 0, 0, 2, 3},
        {"region clipped to the parent", {2, 2, 10, 10}, false, 0.99f, 0.99f, 3, 3, 2, 2},
    };
    for (auto& c : cases) {
        auto sub = Texture::subTexture(root, c.region, {}, c.rotated);
        ASSERT_TRUE(sub) << c.what;
        EXPECT_FLOAT_EQ(sub->width(), c.w) << c.what;
        EXPECT_FLOAT_EQ(sub->height(), c.h) << c.what;
        EXPECT_NEAR(*sub->alphaAt(c.u, c.v), alphaOfPixel(c.px, c.py), 1e-6) << c.what;
    }
}

TEST(Texture, NestedSubTexturesAndScaleCompose) {
    auto root = gradient(2);  // 2 x 2 points
    EXPECT_FLOAT_EQ(root->width(), 2);
    // Regions are given in points of the parent. At scale 2 this one is pixels {2, 0, 2, 4}, and
    // the next one moves 1 point, or 2 pixels, down inside it, which gives {2, 2, 2, 2} in the
    // root.
    auto half = Texture::subTexture(root, {1, 0, 1, 2});  // right half, in points
    auto quarter = Texture::subTexture(half, {0, 1, 1, 1});
    EXPECT_EQ(quarter->nativeWidth(), 2);
    EXPECT_EQ(quarter->regionInRoot(), (Rect{2, 2, 2, 2}));
    // A nested region refers straight to the original texture, not to the half it was cut from.
    EXPECT_EQ(&quarter->root(), root.get());
    EXPECT_NEAR(*quarter->alphaAt(0.75f, 0.75f), alphaOfPixel(3, 3), 1e-6);
}

TEST(Texture, TrimFrameGivesFrameSizeAndContentOffset) {
    // The frame's origin is relative to the content, so its negative becomes the content offset:
    // frame x -3 puts the content at x = 3 inside an 8 x 5 area.
    auto sub = Texture::subTexture(gradient(), {0, 0, 2, 2}, Rect{-3, -1, 8, 5});
    EXPECT_FLOAT_EQ(sub->width(), 8);
    EXPECT_FLOAT_EQ(sub->height(), 5);
    EXPECT_EQ(sub->contentRect(), (Rect{3, 1, 2, 2}));
}

TEST(Texture, BadInputGivesNull) {
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(Texture::fromPngMemory(junk, sizeof junk));
    EXPECT_FALSE(Texture::fromPngMemory(nullptr, 0));
    EXPECT_FALSE(Texture::fromPngFile("/nonexistent/none.png"));
    EXPECT_FALSE(Texture::fromPixels(0, 10, {}));
    // At four bytes a pixel this size would need 40,000,000,000 bytes, which no 32-bit count
    // holds, so it must be refused before anything is allocated.
    EXPECT_FALSE(Texture::fromPixels(100000, 100000, {}));
    EXPECT_FALSE(Texture::subTexture(nullptr, {0, 0, 1, 1}));
    // Short pixel data is padded, not read past.
    auto t = Texture::fromPixels(2, 2, {255, 255, 255, 255});
    ASSERT_TRUE(t);
    // 2 * 2 * 4 = 16 bytes are held although only the first pixel was given.
    EXPECT_EQ(t->pixels().size(), 16u);
}

TEST(TextureAtlas, ReadsRegionsWithTrimAndFindsNamesWithoutExtension) {
    auto tex = Texture::fromPixels(64, 32, {}, 2);  // 32 x 16 points
    const char* xml = R"(<?xml version="1.0" encoding="utf-8"?>
<TextureAtlas imagePath="sheet.png">
  <!-- a comment -->
  <SubTexture name="btn_b.png" x="0" y="0" width="20" height="10"/>
  <SubTexture name="btn_a" x="20" y="0" width="10" height="10" frameX="-2" frameY="-4" frameWidth="16" frameHeight="18"/>
  <SubTexture name="turned" x="40" y="0" width="8" height="20" rotated="true"/>
  <SubTexture name="broken" x="oops" y="0" width="8" height="20"/>
  <SubTexture x="0" y="0" width="8" height="20"/>
</TextureAtlas>)";
    auto atlas = TextureAtlas::fromXml(tex, xml);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->imagePath(), "sheet.png");
    // Five entries are listed. The one with a non-numeric x and the one without a name are
    // dropped, and the atlas still loads.
    EXPECT_EQ(atlas->size(), 3u);
    ASSERT_TRUE(atlas->getTexture("btn_b"));
    EXPECT_EQ(atlas->getTexture("btn_b.png"), atlas->getTexture("btn_b"));
    EXPECT_FLOAT_EQ(atlas->getTexture("btn_b")->width(), 10);  // pixels / scale
    auto a = atlas->getTexture("btn_a");
    EXPECT_FLOAT_EQ(a->width(), 8);
    // Everything is halved by the scale of 2: frame offsets -2 and -4 become 1 and 2, the 10 pixel
    // content becomes 5 points, and the 16 pixel frame is the width of 8 above.
    EXPECT_EQ(a->contentRect(), (Rect{1, 2, 5, 5}));
    auto turned = atlas->getTexture("turned");
    // Stored as 8 x 20 pixels and turned, so it shows as 20 x 8 pixels, or 10 x 4 points.
    EXPECT_FLOAT_EQ(turned->width(), 10);
    EXPECT_FLOAT_EQ(turned->height(), 4);
    EXPECT_FALSE(atlas->getTexture("broken"));
    auto names = atlas->getNames("btn_");
    // Names come back sorted and without extension, whatever their order in the XML.
    EXPECT_EQ(names, (std::vector<std::string>{"btn_a", "btn_b"}));
    // The path can be read from the XML alone, before there is a texture to build the atlas with.
    EXPECT_EQ(TextureAtlas::imagePathOf(xml), "sheet.png");
}

TEST(TextureAtlas, MalformedXmlIsRefused) {
    auto tex = Texture::fromPixels(8, 8, {});
    for (const char* xml : {"", "<TextureAtlas>", "<Other/>", "<TextureAtlas><SubTexture name='a'></TextureAtlas>",
                            "<TextureAtlas a='1' a2=/>", "<TextureAtlas/><TextureAtlas/>"}) {
        EXPECT_FALSE(TextureAtlas::fromXml(tex, xml)) << xml;
    }
    EXPECT_FALSE(TextureAtlas::fromXml(nullptr, "<TextureAtlas/>"));
}

TEST(Xml, DecodesEntitiesAndRejectsBrokenInput) {
    std::string err;
    auto doc = parseXml("<a t=\"&lt;&amp;&#65;&#x131;\">x &gt; y<![CDATA[<raw>]]><b/></a>", &err);
    ASSERT_TRUE(doc) << err;
    // Character references become UTF-8: 65 is the letter A, and hexadecimal 131 takes the two
    // bytes C4 B1.
    EXPECT_EQ(doc->attr("t"), "<&A\xC4\xB1");
    EXPECT_EQ(doc->text, "x > y<raw>");
    ASSERT_TRUE(doc->child("b"));
    // In order: an unknown entity, the zero character, a lone surrogate, a wrong closing tag, an
    // unterminated attribute and an unterminated comment.
    for (const char* bad : {"<a>&bogus;</a>", "<a>&#0;</a>", "<a>&#xD800;</a>", "<a></b>", "<a t='1>", "<a><!-- x"}) {
        EXPECT_FALSE(parseXml(bad, &err)) << bad;
    }
    std::string deep;
    for (int i = 0; i < 1000; ++i) deep += "<a>";
    EXPECT_FALSE(parseXml(deep));
}

TEST(Xml, OneRootWithinTheNestingLimitAndNothingBesideIt) {
    auto nested = [](int levels) {
        std::string s;
        for (int i = 0; i < levels; ++i) s += "<a>";
        for (int i = 0; i < levels; ++i) s += "</a>";
        return s;
    };
    // Both strings are balanced, so only depth decides. The limit may lie anywhere from 200 up to
    // 299 without breaking this pair.
    EXPECT_TRUE(parseXml(nested(200)));
    EXPECT_FALSE(parseXml(nested(300)));  // well formed, but deeper than any descriptor
    std::string err;
    // 1114112 is one past the last Unicode code point, 1114111. The last input is a byte order
    // mark with no root after it.
    for (const char* bad : {"<a/>text", "text<a/>", "<a/><b/>", "<a t='&bogus;'/>", "<a t='&#1114112;'/>",
                            "<a>&amp</a>", "<!-- only a comment -->", "\xEF\xBB\xBF"}) {
        EXPECT_FALSE(parseXml(bad, &err)) << bad;
        EXPECT_FALSE(err.empty()) << bad;
        // Cleared so that a message left by one case cannot satisfy the check of the next.
        err.clear();
    }
    // Declarations, comments, instructions and a doctype around the root are skipped.
    auto doc = parseXml("\xEF\xBB\xBF<?xml version='1.0'?><!DOCTYPE font><!-- c --><font a='1'><?pi x?>"
                        "<!-- inner --><b>t</b></font>\n<!-- after -->",
                        &err);
    ASSERT_TRUE(doc) << err;
    EXPECT_EQ(doc->name, "font");
    EXPECT_EQ(doc->number("a"), 1.0);
    ASSERT_TRUE(doc->child("b"));
    EXPECT_EQ(doc->child("b")->text, "t");
    // Line ends are normalised; whitespace in attribute values becomes spaces.
    doc = parseXml("<a v='x\r\ny\tz'>l1\r\nl2</a>");
    ASSERT_TRUE(doc);
    // The carriage return and line feed count as one line end and so give one space, not two.
    EXPECT_EQ(doc->attr("v"), "x y z");
    EXPECT_EQ(doc->text, "l1\nl2");
}

TEST(BitmapFont, BadDescriptorsAreRefusedAndBadEntriesSkipped) {
    auto page = Texture::fromPixels(16, 16, {});
    for (const char* bad : {"", "<font/><font/>", "<notfont/>", "<font><chars></font>", "<font><info face='&x;'/></font>"})
        EXPECT_FALSE(BitmapFont::fromXml(bad, page)) << bad;
    // Out-of-range ids and pages are skipped, the rest is read.
    auto font = BitmapFont::fromXml(R"(<font><info face="F" size="10"/><common lineHeight="12" base="9"/>
        <pages><page id="300" file="far.png"/><page id="0" file="p.png"/></pages>
        <chars><char id="-1" x="0" y="0" width="2" height="2" xadvance="3"/>
               <char id="1114112" x="0" y="0" width="2" height="2" xadvance="3"/>
               <char id="66" x="0" y="0" width="2" height="2" xadvance="3"/></chars></font>)",
                                   [&](const std::string& file) { return file == "p.png" ? page : nullptr; });
    // Code 66 is 'B', the one character with a valid id. The loader answers null for other files,
    // so the far page could not supply a texture either.
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->getChar('B'));
    EXPECT_FALSE(font->getChar(-1));
    EXPECT_EQ(BitmapFont::pageFiles("<font><pages><page id='0' file='a&amp;b.png'/></pages></font>"),
              std::vector<std::string>{"a&b.png"});
    // The bare ampersand makes the document malformed, and the answer is then an empty list.
    EXPECT_TRUE(BitmapFont::pageFiles("<font><pages><page id='0' file='a&b.png'/></pages></font>").empty());
}

TEST(BitmapFont, ReadsMetricsGlyphsAndKerning) {
    auto font = okey_test::makeTestFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), "Mono");
    EXPECT_FLOAT_EQ(font->size(), 20);
    EXPECT_FLOAT_EQ(font->lineHeight(), 20);
    const BitmapChar* a = font->getChar('A');
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->xAdvance, 10);
    ASSERT_TRUE(a->texture);
    EXPECT_FLOAT_EQ(a->texture->width(), 8);
    // A space has an entry, and so an advance, but nothing to draw. Callers must check the texture
    // before using it.
    EXPECT_FALSE(font->getChar(' ')->texture);
    EXPECT_FLOAT_EQ(font->kerning('A', 'V'), -3);
    // Kerning belongs to an ordered pair; the reverse pair has no entry and gives 0.
    EXPECT_FLOAT_EQ(font->kerning('V', 'A'), 0);
    EXPECT_FALSE(BitmapFont::fromXml("<font><chars>", Texture::fromPixels(1, 1, {})));
    // The null is typed as a texture because fromXml also accepts a loader function in that place.
    EXPECT_FALSE(BitmapFont::fromXml(okey_test::testFontXml(), std::shared_ptr<Texture>()));
    EXPECT_EQ(BitmapFont::pageFiles(okey_test::testFontXml()), std::vector<std::string>{"mono.png"});
}

TEST(FontRegistry, BoldVariantFallsBackBothWays) {
    FontRegistry reg;
    auto regular = okey_test::makeTestFont("F", false);
    auto bold = okey_test::makeTestFont("F", true);
    reg.registerFont(regular);
    // With only the regular font registered, a bold request still gets a font. Registering the
    // bold one later takes over that request without replacing the regular font.
    EXPECT_EQ(reg.getFont("F", true), regular);
    reg.registerFont(bold);
    EXPECT_EQ(reg.getFont("F", true), bold);
    EXPECT_EQ(reg.getFont("F", false), regular);
    EXPECT_FALSE(reg.getFont("G"));
}
