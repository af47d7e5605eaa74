#pragma once
// A bitmap font in the XML font-descriptor format:
//   <font><info face="F" size="36" bold="0"/>
//         <common lineHeight="44" base="35" scaleW="512" scaleH="512" pages="1"/>
//         <pages><page id="0" file="F.png"/></pages>
//         <chars count="1"><char id="65" x="0" y="0" width="20" height="30"
//                xoffset="1" yoffset="5" xadvance="22" page="0"/></chars>
//         <kernings><kerning first="65" second="86" amount="-2"/></kernings></font>
// Glyph rectangles are pixels of the page image; all metrics are scaled by
// the page texture's scale factor into points.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/display/Texture.h"

namespace plat {

struct BitmapChar {
    int id = 0;
    std::shared_ptr<Texture> texture;  // nullptr for blank glyphs (space)
    float xOffset = 0;
    float yOffset = 0;
    float xAdvance = 0;
    float width = 0;
    float height = 0;
    std::unordered_map<int, float> kernings;  // by the following char id
};

class BitmapFont {
public:
    using PageResolver = std::function<std::shared_ptr<Texture>(const std::string& file)>;

    // nullptr (logged) for malformed XML or when page 0 cannot be resolved;
    // glyphs on unresolved pages or with bad values are skipped.
    static std::shared_ptr<BitmapFont> fromXml(std::string_view xml, const PageResolver& pages);
    // For single-page fonts whose page is already loaded.
    static std::shared_ptr<BitmapFont> fromXml(std::string_view xml, std::shared_ptr<Texture> page0);
    // The page image files named by a descriptor, by page id order.
    static std::vector<std::string> pageFiles(std::string_view xml);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    float size() const { return size_; }  // the native size in points
    bool bold() const { return bold_; }
    float lineHeight() const { return lineHeight_; }
    float baseline() const { return baseline_; }
    const std::vector<std::shared_ptr<Texture>>& pages() const { return pages_; }

    const BitmapChar* getChar(int codepoint) const;
    float kerning(int first, int second) const;
    std::size_t numChars() const { return chars_.size(); }

    void addChar(BitmapChar c) { chars_[c.id] = std::move(c); }

private:
    std::string name_;
    float size_ = 0;
    bool bold_ = false;
    float lineHeight_ = 0;
    float baseline_ = 0;
    std::vector<std::shared_ptr<Texture>> pages_;
    std::unordered_map<int, BitmapChar> chars_;
};

// Fonts by name, each with an optional bold variant. A request for a missing
// variant gets the other one, so bold text never vanishes.
class FontRegistry {
public:
    static FontRegistry& instance();

    // Registers under `name` (the face name when empty); the font's bold flag
    // picks the variant slot.
    void registerFont(std::shared_ptr<BitmapFont> font, std::string name = {});
    void unregisterFont(std::string_view name);
    std::shared_ptr<BitmapFont> getFont(std::string_view name, bool bold = false) const;
    bool has(std::string_view name) const;
    void clear();
    // Counts the changes, so text laid out with a missing font can tell when it came.
    uint64_t generation() const { return generation_; }

private:
    struct Variants {
        std::shared_ptr<BitmapFont> regular;
        std::shared_ptr<BitmapFont> bold;
    };
    void changed();

    std::map<std::string, Variants, std::less<>> fonts_;
    uint64_t generation_ = 1;
};

}  // namespace plat
