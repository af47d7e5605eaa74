/*
 * Turns compiled-in files into shared textures, an atlas and fonts, going through EmbeddedFiles
 * for the bytes and decode() for PNGs. How long a result is kept differs: the atlas and the fonts
 * stay in static storage, while the splash picture is held only weakly. A missing file or failed
 * decode comes back as null, so callers must check what they get.
 */
#include "platform/assets/EmbeddedAssets.h"

#include <map>

#include "platform/assets/EmbeddedFiles.h"
#include "platform/core/Logger.h"

namespace plat {
namespace {

std::shared_ptr<Texture> decode(std::string_view name) {
    const EmbeddedFile* f = EmbeddedFiles::get(name);
    if (!f) {
        Logger::error("EmbeddedAssets: " + std::string(name) + " is not compiled in");
        return nullptr;
    }
    auto t = Texture::fromStaticPng(f->data, f->size);
    if (!t) Logger::error("EmbeddedAssets: cannot decode " + std::string(name));
    return t;
}

}  // namespace

std::shared_ptr<TextureAtlas> EmbeddedAssets::themeAtlas() {
    // The initialiser runs once, so a null result is kept as well and later calls do not try
    // again.
    static const std::shared_ptr<TextureAtlas> atlas = [] () -> std::shared_ptr<TextureAtlas> {
        const EmbeddedFile* xml = EmbeddedFiles::get("theme.xml");
        auto tex = decode("theme.png");
        if (!xml || !tex) return nullptr;
        return TextureAtlas::fromXml(tex, xml->text());
    }();
    return atlas;
}

std::shared_ptr<Texture> EmbeddedAssets::splashPicture() {
    // Shown once at start-up: it lives while the splash holds it, not for good.
    static std::weak_ptr<Texture> cache;
    // Once the last outside owner lets go, lock() yields null and the next call decodes the
    // picture afresh.
    auto tex = cache.lock();
    if (!tex) {
        tex = decode("splash.png");
        cache = tex;
    }
    return tex;
}

std::shared_ptr<BitmapFont> EmbeddedAssets::font(std::string_view fileStem) {
    // One font object (and one set of page textures) per file, however many
    // names it is registered under.
    static std::map<std::string, std::shared_ptr<BitmapFont>, std::less<>> cache;
    if (auto it = cache.find(fileStem); it != cache.end()) return it->second;
    const std::string base = "fonts/" + std::string(fileStem);
    const EmbeddedFile* xml = EmbeddedFiles::get(base + ".fnt");
    if (!xml) {
        Logger::error("EmbeddedAssets: no font " + std::string(fileStem));
        return nullptr;
    }
    auto font = BitmapFont::fromXml(xml->text(), [](const std::string& file) { return decode("fonts/" + file); });
    // Only a successful load is remembered; after a failure, the next call for this stem searches
    // and logs again.
    if (font) cache.emplace(std::string(fileStem), font);
    return font;
}

std::vector<std::string> EmbeddedAssets::registerFonts(FontRegistry& registry) {
    struct Entry {
        const char* file;
        const char* name;
    };
    static constexpr Entry FONTS[] = {
        {"ChunkFive1", "ChunkFive1"},         {"ChunkFive2", "ChunkFive2"},
        {"SansSerif0", "SansSerif0"},         {"SansSerif0Bold", "SansSerif0"},
        {"SansSerif0", "Verdana"},            {"SansSerif0Bold", "Verdana"},
    };
    // Runs parallel to FONTS, one slot per row. Fonts that failed stay in as null so that index i
    // still matches its row.
    static std::vector<std::shared_ptr<BitmapFont>> cache;
    if (cache.empty())
        for (const auto& e : FONTS) cache.push_back(font(e.file));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::size(FONTS); ++i) {
        if (!cache[i]) continue;
        registry.registerFont(cache[i], FONTS[i].name);
        // Compares with the last name only, so rows sharing a name must stay next to each other.
        // With all fonts loaded, the six rows give four names: ChunkFive1, ChunkFive2, SansSerif0
        // and Verdana.
        if (names.empty() || names.back() != FONTS[i].name) names.emplace_back(FONTS[i].name);
    }
    return names;
}

}  // namespace plat
