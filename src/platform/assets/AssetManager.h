#pragma once
// The asset store: textures, atlas regions, sounds, XML and bitmap fonts
// looked up by name, the name being the file name without its extension or
// the region's name in an atlas.
//
// Files are queued (a folder recursively, or one by one) and loaded one per
// pass of the loop, so loading never holds the loop up. Progress runs from 0
// to 1 and `completed` fires once when the queue is done. A file that cannot
// be loaded is logged with its name, listed in failures() and counted as
// done, so loading always completes.
//
// Kinds by extension: .png (texture), .xml (a TextureAtlas when its root is
// <TextureAtlas>, its image resolved in the same folder; any other XML is
// kept as a document), .fnt (a bitmap font, registered with FontRegistry),
// .wav/.ogg (sound data for the sound service). Other files are ignored.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/SoundAsset.h"
#include "platform/core/LifeToken.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/Xml.h"

namespace plat {

struct AssetFailure {
    std::string path;
    std::string reason;
};

class AssetManager {
public:
    AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;
    ~AssetManager();

    // Queues every loadable file under a folder, subfolders included, or one
    // file. A missing path is reported as a failure when loading runs.
    void enqueue(const std::filesystem::path& path);
    std::size_t numQueuedAssets() const { return queue_.size(); }

    // Starts loading on the current runtime's loop; nothing happens inside
    // this call. A second call while loading is ignored.
    void loadQueue();
    bool isLoading() const { return loading_; }
    // 0 before, 1 once every queued file is done (an empty queue completes at once, later).
    float progress() const;

    Signal<float> progressed;  // after each file, with the new progress
    Signal<> completed;        // once, when progress reaches 1

    // Lookups; nullptr when unknown. Plain textures are found before atlas regions.
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    // Textures and regions whose names start with prefix, sorted by name.
    std::vector<std::string> getTextureNames(std::string_view prefix = {}) const;
    std::shared_ptr<TextureAtlas> getTextureAtlas(std::string_view name) const;
    std::shared_ptr<SoundAsset> getSound(std::string_view name) const;
    std::vector<std::string> getSoundNames() const;
    const XmlElement* getXml(std::string_view name) const;
    std::shared_ptr<BitmapFont> getFont(std::string_view name) const;

    // Resources from elsewhere (compiled in, made by code).
    void addTexture(std::string name, std::shared_ptr<Texture> texture);
    void addTextureAtlas(std::string name, std::shared_ptr<TextureAtlas> atlas);
    void addSound(std::string name, std::shared_ptr<SoundAsset> sound);

    const std::vector<AssetFailure>& failures() const { return failures_; }
    // Logs each loaded file when on (off by default).
    void setVerbose(bool on) { verbose_ = on; }

private:
    enum class Kind { Image, Xml, Font, Sound };
    struct Item {
        std::filesystem::path path;
        Kind kind;
    };

    static bool kindOf(const std::filesystem::path& p, Kind& kind);
    void step();
    void scheduleStep();
    void loadOne(const Item& item);
    bool loadXml(const Item& item, std::string& reason);
    bool loadFont(const Item& item, std::string& reason);
    void fail(const Item& item, std::string reason);
    std::shared_ptr<Texture> textureForFile(const std::filesystem::path& file);

    std::vector<Item> queue_;
    std::vector<std::filesystem::path> missing_;
    std::size_t total_ = 0;
    std::size_t done_ = 0;
    bool loading_ = false;
    bool completedOnce_ = false;
    bool verbose_ = false;
    ScopedTimer pending_;

    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::filesystem::path, std::shared_ptr<Texture>> texturesByPath_;
    std::vector<std::pair<std::string, std::shared_ptr<TextureAtlas>>> atlases_;
    std::map<std::string, std::shared_ptr<SoundAsset>, std::less<>> sounds_;
    std::map<std::string, std::unique_ptr<XmlElement>, std::less<>> xml_;
    std::map<std::string, std::shared_ptr<BitmapFont>, std::less<>> fonts_;
    std::vector<AssetFailure> failures_;
    LifeToken life_;
};

}  // namespace plat
