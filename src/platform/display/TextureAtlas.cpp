/*
 * Turns atlas XML into a sorted map from names to sub-textures of one shared texture. fromXml()
 * parses the document, converts pixels to points and passes each usable entry to addRegion(),
 * which strips the image extension from the name before storing. Lookups and removals strip names
 * the same way, and the prefix queries rely on the map's order.
 */
#include "platform/display/TextureAtlas.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Logger.h"
#include "platform/display/Xml.h"

namespace plat {

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {}

// Removes at most one extension: "btn.PNG" becomes "btn" and "a.png.png" becomes "a.png". A bare
// ".png" is kept, since the name must be longer than the extension. Only the name is lowercased,
// so entries in the list must be lower case.
std::string TextureAtlas::stripImageExtension(std::string_view name) {
    static constexpr std::string_view EXTENSIONS[] = {".png", ".jpg", ".jpeg", ".webp"};
    for (auto ext : EXTENSIONS) {
        if (name.size() > ext.size()) {
            std::string_view tail = name.substr(name.size() - ext.size());
            bool same = std::equal(tail.begin(), tail.end(), ext.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            });
            if (same) return std::string(name.substr(0, name.size() - ext.size()));
        }
    }
    return std::string(name);
}

std::optional<std::string> TextureAtlas::imagePathOf(std::string_view xml) {
    auto root = parseXml(xml);
    if (!root || root->name != "TextureAtlas") return std::nullopt;
    const std::string* p = root->attribute("imagePath");
    if (!p) return std::nullopt;
    return *p;
}

std::shared_ptr<TextureAtlas> TextureAtlas::fromXml(std::shared_ptr<Texture> texture, std::string_view xml) {
    if (!texture) {
        Logger::warning("TextureAtlas: no texture");
        return nullptr;
    }
    std::string err;
    auto root = parseXml(xml, &err);
    if (!root || root->name != "TextureAtlas") {
        Logger::warning("TextureAtlas: malformed atlas XML: " + (root ? "root is " + root->name : err));
        return nullptr;
    }
    auto atlas = std::make_shared<TextureAtlas>(texture);
    atlas->imagePath_ = root->attr("imagePath");
    float scale = texture->scale();
    for (const XmlElement* sub : root->childrenNamed("SubTexture")) {
        std::string name = sub->attr("name");
        auto x = sub->number("x"), y = sub->number("y"), w = sub->number("width"), h = sub->number("height");
        // Zero sizes pass; missing, malformed or negative ones drop the entry while the rest still
        // load.
        if (name.empty() || !x || !y || !w || !h || *w < 0 || *h < 0) {
            Logger::warning("TextureAtlas: skipped a bad SubTexture '" + name + "'");
            continue;
        }
        // The XML counts pixels but addRegion() takes points: x = 128 at scale 2 becomes 64.
        Rect region{static_cast<float>(*x / scale), static_cast<float>(*y / scale), static_cast<float>(*w / scale),
                    static_cast<float>(*h / scale)};
        std::optional<Rect> frame;
        auto fw = sub->number("frameWidth"), fh = sub->number("frameHeight");
        // Without both frame sizes above zero the region counts as untrimmed, and any frameX or
        // frameY is ignored.
        if (fw && fh && *fw > 0 && *fh > 0) {
            frame = Rect{static_cast<float>(sub->number("frameX", 0) / scale),
                         static_cast<float>(sub->number("frameY", 0) / scale), static_cast<float>(*fw / scale),
                         static_cast<float>(*fh / scale)};
        }
        atlas->addRegion(std::move(name), region, frame, sub->boolean("rotated"));
    }
    return atlas;
}

std::shared_ptr<Texture> TextureAtlas::getTexture(std::string_view name) const {
    auto it = regions_.find(name);
    // Tries the name as given first, so the stripped copy is built only on a miss.
    if (it == regions_.end()) it = regions_.find(stripImageExtension(name));
    return it == regions_.end() ? nullptr : it->second;
}

std::vector<std::string> TextureAtlas::getNames(std::string_view prefix) const {
    std::vector<std::string> out;
    // Names sharing a prefix are neighbours in the map, so the scan starts at the first candidate
    // and stops at the first mismatch. An empty prefix lists everything.
    for (auto it = regions_.lower_bound(prefix); it != regions_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        out.push_back(it->first);
    }
    return out;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(std::string_view prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    // The find cannot miss, because the names were just read from the same map.
    for (auto& n : getNames(prefix)) out.push_back(regions_.find(n)->second);
    return out;
}

void TextureAtlas::addRegion(std::string name, Rect region, std::optional<Rect> frame, bool rotated) {
    auto tex = Texture::subTexture(texture_, region, frame, rotated);
    // A name already present is replaced, including when two names differ only in extension;
    // textures handed out earlier stay alive through their own pointers.
    if (tex) regions_[stripImageExtension(name)] = std::move(tex);
}

void TextureAtlas::removeRegion(std::string_view name) {
    auto it = regions_.find(stripImageExtension(name));
    if (it != regions_.end()) regions_.erase(it);
}

}  // namespace plat
