/*
 * Turns an XML font descriptor into a BitmapFont and keeps loaded fonts findable by name. Parsing
 * has a fixed order: pages first, because each glyph needs its page texture and that texture's
 * scale, then the metrics, the glyphs, and last the kerning pairs, which are stored inside the
 * glyphs. FontRegistry holds two slots per name, and each change to it raises the generation count
 * and asks for a redraw.
 */
#include "platform/display/BitmapFont.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Logger.h"
#include "platform/display/Stage.h"
#include "platform/display/Xml.h"

namespace plat {

namespace {
std::vector<std::pair<int, std::string>> readPages(const XmlElement& root) {
    std::vector<std::pair<int, std::string>> out;
    if (const XmlElement* pages = root.child("pages")) {
        for (const XmlElement* p : pages->childrenNamed("page")) {
            auto id = p->number("id");
            std::string file = p->attr("file");
            // A page without a file name or with an id outside 0 to 255 is left out, and the rest
            // of the descriptor is still read.
            if (!id || *id < 0 || *id > 255 || file.empty()) continue;
            out.emplace_back(static_cast<int>(*id), file);
        }
    }
    return out;
}
}  // namespace

std::vector<std::string> BitmapFont::pageFiles(std::string_view xml) {
    std::vector<std::string> out;
    auto root = parseXml(xml);
    if (!root || root->name != "font") return out;
    auto pages = readPages(*root);
    // Pairs sort by id first, so pages listed as 2, 0, 1 come out as 0, 1, 2.
    std::sort(pages.begin(), pages.end());
    for (auto& [id, file] : pages) out.push_back(file);
    return out;
}

std::shared_ptr<BitmapFont> BitmapFont::fromXml(std::string_view xml, std::shared_ptr<Texture> page0) {
    // The file name is ignored: each page the descriptor lists gets this one texture.
    return fromXml(xml, [&](const std::string&) { return page0; });
}

std::shared_ptr<BitmapFont> BitmapFont::fromXml(std::string_view xml, const PageResolver& resolve) {
    std::string err;
    auto root = parseXml(xml, &err);
    if (!root || root->name != "font") {
        Logger::warning("BitmapFont: malformed font XML: " + (root ? "root is " + root->name : err));
        return nullptr;
    }
    auto font = std::make_shared<BitmapFont>();
    std::map<int, std::shared_ptr<Texture>> pageById;
    for (auto& [id, file] : readPages(*root)) {
        auto tex = resolve ? resolve(file) : nullptr;
        if (tex) pageById[id] = tex;
        else Logger::warning("BitmapFont: page not found: " + file);
    }
    if (!pageById.count(0)) {
        // A descriptor without a pages block still has its one page 0.
        auto tex = resolve ? resolve(std::string()) : nullptr;
        if (!tex) {
            Logger::warning("BitmapFont: no page 0 texture");
            return nullptr;
        }
        pageById[0] = tex;
    }
    // The map runs in id order, but gaps close up: with pages 0 and 2 only, index 1 of pages_
    // holds page 2.
    for (auto& [id, tex] : pageById) font->pages_.push_back(tex);
    // Metrics of the whole font and the kerning use page 0's scale; a glyph's own numbers use the
    // scale of the page it lies on.
    float scale = pageById[0]->scale();

    if (const XmlElement* info = root->child("info")) {
        font->name_ = info->attr("face");
        // The size may be negative in the file, so its absolute value counts: -36 on a page of
        // scale 2 gives 18 points.
        font->size_ = static_cast<float>(std::fabs(info->number("size", 0)) / scale);
        font->bold_ = info->boolean("bold");
    }
    if (const XmlElement* common = root->child("common")) {
        font->lineHeight_ = static_cast<float>(common->number("lineHeight", 0) / scale);
        font->baseline_ = static_cast<float>(common->number("base", 0) / scale);
    }
    // With a missing or zero size the line height stands in, so this has to run after the common
    // block is read.
    if (font->size_ <= 0) font->size_ = font->lineHeight_;

    if (const XmlElement* chars = root->child("chars")) {
        for (const XmlElement* c : chars->childrenNamed("char")) {
            auto id = c->number("id");
            if (!id || *id < 0 || *id > 0x10FFFF) continue;
            int page = static_cast<int>(c->number("page", 0));
            auto pit = pageById.find(page);
            if (pit == pageById.end()) continue;
            float pageScale = pit->second->scale();
            BitmapChar ch;
            ch.id = static_cast<int>(*id);
            float x = static_cast<float>(c->number("x", 0) / pageScale);
            float y = static_cast<float>(c->number("y", 0) / pageScale);
            ch.width = static_cast<float>(c->number("width", 0) / pageScale);
            ch.height = static_cast<float>(c->number("height", 0) / pageScale);
            ch.xOffset = static_cast<float>(c->number("xoffset", 0) / pageScale);
            ch.yOffset = static_cast<float>(c->number("yoffset", 0) / pageScale);
            ch.xAdvance = static_cast<float>(c->number("xadvance", 0) / pageScale);
            if (ch.width < 0 || ch.height < 0) continue;
            // A glyph with no area, such as a space, keeps a null texture but is still stored,
            // because its advance moves the text on.
            if (ch.width > 0 && ch.height > 0)
                ch.texture = Texture::subTexture(pit->second, {x, y, ch.width, ch.height});
            // When an id occurs twice, the later entry replaces the earlier one.
            font->chars_[ch.id] = std::move(ch);
        }
    }
    if (const XmlElement* kernings = root->child("kernings")) {
        for (const XmlElement* k : kernings->childrenNamed("kerning")) {
            auto first = k->number("first"), second = k->number("second"), amount = k->number("amount");
            if (!first || !second || !amount) continue;
            // The pair is kept on the second glyph under the first one's id, so the glyphs must be
            // loaded by now; a pair whose second glyph is unknown is dropped.
            auto it = font->chars_.find(static_cast<int>(*second));
            if (it == font->chars_.end()) continue;
            it->second.kernings[static_cast<int>(*first)] = static_cast<float>(*amount / scale);
        }
    }
    return font;
}

// The pointer stays valid while the font lives, even when glyphs are added; addChar with the same
// id changes the glyph it points to.
const BitmapChar* BitmapFont::getChar(int codepoint) const {
    auto it = chars_.find(codepoint);
    return it == chars_.end() ? nullptr : &it->second;
}

// For first 65 and second 86 this looks up glyph 86 and then its entry for 65; an unknown glyph or
// pair gives 0.
float BitmapFont::kerning(int first, int second) const {
    const BitmapChar* c = getChar(second);
    if (!c) return 0;
    auto it = c->kernings.find(first);
    return it == c->kernings.end() ? 0 : it->second;
}

FontRegistry& FontRegistry::instance() {
    static FontRegistry registry;
    return registry;
}

// A null font is ignored. A font already in the same slot is replaced, while the other variant
// under that name stays.
void FontRegistry::registerFont(std::shared_ptr<BitmapFont> font, std::string name) {
    if (!font) return;
    if (name.empty()) name = font->name();
    auto& v = fonts_[name];
    (font->bold() ? v.bold : v.regular) = std::move(font);
    changed();
}

// Removes both variants at once; an unknown name changes nothing and leaves the generation as it
// was.
void FontRegistry::unregisterFont(std::string_view name) {
    auto it = fonts_.find(name);
    if (it == fonts_.end()) return;
    fonts_.erase(it);
    changed();
}

void FontRegistry::clear() {
    fonts_.clear();
    changed();
}

void FontRegistry::changed() {
    ++generation_;
    // Text waiting for a font shows it now, wherever it is.
    Stage::requireRedrawEverywhere("a font was registered");
}

std::shared_ptr<BitmapFont> FontRegistry::getFont(std::string_view name, bool bold) const {
    auto it = fonts_.find(name);
    if (it == fonts_.end()) return nullptr;
    const Variants& v = it->second;
    if (bold) return v.bold ? v.bold : v.regular;
    return v.regular ? v.regular : v.bold;
}

bool FontRegistry::has(std::string_view name) const { return fonts_.find(name) != fonts_.end(); }

}  // namespace plat
