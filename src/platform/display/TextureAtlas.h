#pragma once
// Named regions of one texture, read from the XML atlas format:
//   <TextureAtlas imagePath="sheet.png">
//     <SubTexture name="btn" x="0" y="0" width="64" height="32"
//                 frameX="-2" frameY="-1" frameWidth="68" frameHeight="34" rotated="false"/>
//   </TextureAtlas>
// x, y, width and height give the region as it is stored in the image, in
// pixels; frame* describe the trim (see Texture.h); rotated="true" means the
// region is stored turned 90 degrees clockwise. Names are kept without an
// image extension, so "btn.png" is found as "btn".

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Texture.h"

namespace plat {

class TextureAtlas {
public:
    explicit TextureAtlas(std::shared_ptr<Texture> texture);

    // nullptr (with a logged warning) for malformed XML or a missing texture;
    // single bad entries are skipped with a warning.
    static std::shared_ptr<TextureAtlas> fromXml(std::shared_ptr<Texture> texture, std::string_view xml);
    // The imagePath attribute, so a loader can find the image first.
    static std::optional<std::string> imagePathOf(std::string_view xml);

    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    // Textures whose names start with prefix, sorted by name.
    std::vector<std::shared_ptr<Texture>> getTextures(std::string_view prefix = {}) const;
    std::vector<std::string> getNames(std::string_view prefix = {}) const;

    // Region in points of the atlas texture.
    void addRegion(std::string name, Rect region, std::optional<Rect> frame = {}, bool rotated = false);
    void removeRegion(std::string_view name);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const std::string& imagePath() const { return imagePath_; }
    std::size_t size() const { return regions_.size(); }

    static std::string stripImageExtension(std::string_view name);

private:
    std::shared_ptr<Texture> texture_;
    std::string imagePath_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> regions_;
};

}  // namespace plat
