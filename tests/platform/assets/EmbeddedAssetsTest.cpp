/*
 * Checks the resources built into the program: the callout atlas, the splash picture, the fonts
 * and the raw file lookup beneath them. The tests need no runtime, and the font test turns a UTF-8
 * string into code points to look up each glyph.
 */
#include "platform/assets/EmbeddedAssets.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/assets/EmbeddedFiles.h"

namespace {

// UTF-8 text to code points, for the glyph checks.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // The lead byte tells the length of the sequence. The input must be well-formed UTF-8, as
        // the following bytes are read unchecked.
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask drops the length bits. For ç, bytes C3 A7, n is 2: C3 & 1F = 3, then 3 << 6 |
        // 27 hex gives E7, which is U+00E7.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

}  // namespace

TEST(EmbeddedAssets, ThemeAtlasHoldsTheFiveCalloutRegions) {
    auto atlas = plat::EmbeddedAssets::themeAtlas();
    ASSERT_NE(atlas, nullptr);
    for (const char* name : {"callout-background", "callout-arrow-up", "callout-arrow-down", "callout-arrow-left",
                             "callout-arrow-right"}) {
        auto t = atlas->getTexture(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_GT(t->width(), 0) << name;
    }
    // The callout grids (11, 11, 11, 11) and (14, 13, 4, 5) need borders on every side.
    auto bg = atlas->getTexture("callout-background");
    // Borders of 11 on both sides take 22, and the check asks for more than one unit of centre
    // besides.
    EXPECT_GT(bg->width(), 22 + 1);
    EXPECT_GT(bg->height(), 22 + 1);
}

TEST(EmbeddedAssets, SplashPictureDecodesWithoutAGpu) {
    auto splash = plat::EmbeddedAssets::splashPicture();
    ASSERT_NE(splash, nullptr);
    EXPECT_FLOAT_EQ(splash->width() / splash->height(), 16.0f / 9.0f);
    // Four bytes per pixel. The cast comes first so that the product is computed in size_t rather
    // than int.
    EXPECT_EQ(splash->pixels().size(), std::size_t(splash->pixelWidth()) * splash->pixelHeight() * 4);
}

TEST(EmbeddedAssets, FontsAreRegisteredWithEveryTurkishLetterAndDigit) {
    plat::FontRegistry registry;
    auto names = plat::EmbeddedAssets::registerFonts(registry);
    // SansSerif0 is listed once although it comes in two weights; the bold flag of getFont picks
    // between them.
    EXPECT_EQ(names, (std::vector<std::string>{"ChunkFive1", "ChunkFive2", "SansSerif0", "Verdana"}));
    const std::u32string needed = decode("çğıİöşüÇĞÖŞÜ0123456789 YÜKLENİYOR.:$/");
    struct Case {
        const char* name;
        bool bold;
    };
    for (const Case c : {Case{"ChunkFive1", false}, Case{"ChunkFive2", false}, Case{"SansSerif0", false},
                         Case{"SansSerif0", true}, Case{"Verdana", false}}) {
        auto font = registry.getFont(c.name, c.bold);
        ASSERT_NE(font, nullptr) << c.name;
        EXPECT_GT(font->lineHeight(), 0) << c.name;
        for (char32_t cp : needed) EXPECT_NE(font->getChar(int(cp)), nullptr) << c.name << " U+" << std::hex << int(cp);
    }
    EXPECT_TRUE(registry.getFont("SansSerif0", true)->bold());
    EXPECT_FALSE(registry.getFont("SansSerif0", false)->bold());
}

TEST(EmbeddedFiles, UnknownNamesGiveNothing) {
    EXPECT_EQ(plat::EmbeddedFiles::get("no/such/file.png"), nullptr);
    const auto* f = plat::EmbeddedFiles::get("theme.xml");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->text().starts_with("<TextureAtlas"));
}
