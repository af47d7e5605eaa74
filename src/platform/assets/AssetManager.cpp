/*
 * Loads image, sound, XML and font files from a queue and keeps the results by name. enqueue()
 * sorts paths into queue_ and missing_, loadQueue() orders and counts them, and step() then
 * handles one item per timer call until both lists are empty, dispatching progressed after each
 * step and completed at the end. loadOne() picks the loader by file kind, and a failure is logged
 * and recorded while the rest goes on. Textures read from files pass through one cache by path, so
 * an atlas, a font and a plain image can share the same picture.
 */
#include "platform/assets/AssetManager.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/Logger.h"
#include "platform/core/Memory.h"
#include "platform/core/Runtime.h"

namespace plat {
namespace fs = std::filesystem;

namespace {

bool readFile(const fs::path& p, std::vector<uint8_t>& out, std::string& reason) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        reason = "cannot open";
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        reason = "read error";
        return false;
    }
    return true;
}

std::string lower(std::string s) {
    // Taking the character as unsigned matters: std::tolower is undefined for most negative
    // values, which a plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

AssetManager::AssetManager() = default;

AssetManager::~AssetManager() = default;

// Goes by the extension alone, in either letter case, so A.PNG is an image. On false, kind is left
// untouched.
bool AssetManager::kindOf(const fs::path& p, Kind& kind) {
    const std::string ext = lower(p.extension().string());
    if (ext == ".png") kind = Kind::Image;
    else if (ext == ".xml") kind = Kind::Xml;
    else if (ext == ".fnt") kind = Kind::Font;
    else if (ext == ".wav" || ext == ".ogg") kind = Kind::Sound;
    else return false;
    return true;
}

void AssetManager::enqueue(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<fs::path> files;
        fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
        // An error ends the walk, but the files found so far are still queued after the warning.
        for (; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.filename().string().starts_with(".")) {
                // Skipping the entry alone would still descend into a hidden directory.
                if (it->is_directory(ec)) it.disable_recursion_pending();
                continue;
            }
            Kind k;
            if (it->is_regular_file(ec) && kindOf(p, k)) files.push_back(p);
        }
        if (ec) Logger::warning("AssetManager: error while reading " + path.string() + ": " + ec.message());
        // Directory order is unspecified; sorting makes the load order repeatable, and with it
        // which of two files of the same name wins.
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            Kind k;
            kindOf(f, k);
            queue_.push_back({f, k});
        }
        return;
    }
    Kind k = Kind::Image;
    if (!fs::exists(path, ec) || !kindOf(path, k)) {
        // Reported when loading runs, so that it counts like any failed file.
        missing_.push_back(path);
        return;
    }
    queue_.push_back({path, k});
}

// A call during a load does nothing. With nothing queued the first step still runs and dispatches
// completed, so a caller can wait for the signal in that case too.
void AssetManager::loadQueue() {
    if (loading_) return;
    loading_ = true;
    completedOnce_ = false;
    // Images first: atlases and fonts resolve their pictures among them.
    std::stable_sort(queue_.begin(), queue_.end(), [](const Item& a, const Item& b) {
        // Sounds come second, XML and fonts last; the stable sort keeps the queued order within a
        // rank.
        auto rank = [](Kind k) { return k == Kind::Image ? 0 : k == Kind::Sound ? 1 : 2; };
        return rank(a.kind) < rank(b.kind);
    });
    // Missing paths count too: three files and one missing path give 4, and progress is 0.25 after
    // the first step.
    total_ = queue_.size() + missing_.size();
    done_ = 0;
    scheduleStep();
}

float AssetManager::progress() const {
    if (completedOnce_) return 1.0f;
    if (total_ == 0) return 0.0f;
    return float(done_) / float(total_);
}

// The zero timeout returns control to the loop between files instead of loading the whole queue in
// one call.
void AssetManager::scheduleStep() {
    Scheduler& s = Runtime::current().scheduler();
    pending_ = ScopedTimer(s, s.setTimeout(0, [this] { step(); }));
}

void AssetManager::step() {
    if (!missing_.empty()) {
        fs::path p = missing_.front();
        missing_.erase(missing_.begin());
        fail({p, Kind::Image}, "no such file, or not an asset");
    } else if (!queue_.empty()) {
        Item item = queue_.front();
        queue_.erase(queue_.begin());
        loadOne(item);
    }
    if (total_ > 0) ++done_;
    const bool finished = queue_.empty() && missing_.empty();
    if (finished) {
        // The state is settled before the signals go out: progress() gives 1, and a listener of
        // completed may call loadQueue() for the next batch.
        done_ = total_;
        completedOnce_ = true;
        loading_ = false;
        memory::trim();  // what decoding left behind
    }
    // A listener may release the store; nothing of it is touched after that.
    LifeLink alive = life_.link();
    progressed.dispatch(progress());
    if (alive.expired()) return;
    if (finished) {
        completed.dispatch();
        return;
    }
    scheduleStep();
}

void AssetManager::fail(const Item& item, std::string reason) {
    Logger::warning("AssetManager: could not load " + item.path.string() + ": " + reason);
    failures_.push_back({item.path.string(), std::move(reason)});
}

// Shares one Texture per file: after cards.png is loaded as an image, an atlas naming that file
// gets the same object. A failed read is not cached, so a later request tries again.
std::shared_ptr<Texture> AssetManager::textureForFile(const fs::path& file) {
    std::error_code ec;
    fs::path key = fs::weakly_canonical(file, ec);
    if (ec) key = file;
    auto it = texturesByPath_.find(key);
    if (it != texturesByPath_.end()) return it->second;
    auto t = Texture::fromPngFile(file.string());
    if (t) texturesByPath_[key] = t;
    return t;
}

void AssetManager::loadOne(const Item& item) {
    // Assets are named by file name without folder or extension, so ui/card.png and game/card.png
    // both claim "card".
    const std::string name = item.path.stem().string();
    std::string reason;
    bool ok = false;
    switch (item.kind) {
        case Kind::Image: {
            auto t = textureForFile(item.path);
            if (!t) {
                reason = "not a PNG image";
                break;
            }
            addTexture(name, t);
            ok = true;
            break;
        }
        case Kind::Sound: {
            std::vector<uint8_t> bytes;
            if (!readFile(item.path, bytes, reason)) break;
            auto s = SoundAsset::fromBytes(name, std::move(bytes), &reason);
            if (!s) break;
            addSound(name, s);
            ok = true;
            break;
        }
        case Kind::Xml:
            ok = loadXml(item, reason);
            break;
        case Kind::Font:
            ok = loadFont(item, reason);
            break;
    }
    if (!ok) {
        fail(item, reason);
        return;
    }
    if (verbose_) Logger::info("AssetManager: loaded " + item.path.string());
}

// The root element decides: TextureAtlas makes an atlas with its picture, other documents are kept
// as parsed for getXml().
bool AssetManager::loadXml(const Item& item, std::string& reason) {
    std::vector<uint8_t> bytes;
    if (!readFile(item.path, bytes, reason)) return false;
    std::string text(bytes.begin(), bytes.end());
    std::string err;
    auto doc = parseXml(text, &err);
    if (!doc) {
        reason = "malformed XML: " + err;
        return false;
    }
    const std::string name = item.path.stem().string();
    if (doc->name != "TextureAtlas") {
        xml_[name] = std::move(doc);
        return true;
    }
    auto imagePath = TextureAtlas::imagePathOf(text);
    if (!imagePath || imagePath->empty()) {
        reason = "atlas without imagePath";
        return false;
    }
    // The image must lie beside the atlas: a path that climbs out is refused.
    fs::path rel = fs::path(*imagePath).lexically_normal();
    // The dots are folded first, so a/../b.png becomes b.png and passes, while a/../../b.png
    // becomes ../b.png and is refused.
    if (rel.is_absolute() || (!rel.empty() && *rel.begin() == "..")) {
        reason = "atlas image outside its folder: " + *imagePath;
        return false;
    }
    auto tex = textureForFile(item.path.parent_path() / rel);
    if (!tex) {
        reason = "atlas image " + *imagePath + " cannot be loaded";
        return false;
    }
    auto atlas = TextureAtlas::fromXml(tex, text);
    if (!atlas) {
        reason = "malformed atlas";
        return false;
    }
    addTextureAtlas(name, atlas);
    return true;
}

// Page pictures are resolved beside the font file under the same path rule as atlas images; a
// refused page gives null. The font is stored here by file name and also registered in the shared
// FontRegistry.
bool AssetManager::loadFont(const Item& item, std::string& reason) {
    std::vector<uint8_t> bytes;
    if (!readFile(item.path, bytes, reason)) return false;
    std::string text(bytes.begin(), bytes.end());
    const fs::path dir = item.path.parent_path();
    auto font = BitmapFont::fromXml(text, [&](const std::string& file) -> std::shared_ptr<Texture> {
        fs::path rel = fs::path(file).lexically_normal();
        if (rel.is_absolute() || (!rel.empty() && *rel.begin() == "..")) return nullptr;
        return textureForFile(dir / rel);
    });
    if (!font) {
        reason = "malformed font or missing page";
        return false;
    }
    fonts_[item.path.stem().string()] = font;
    FontRegistry::instance().registerFont(font);
    return true;
}

// Adding the same texture again under its name is silent; a different one replaces it with a
// warning.
void AssetManager::addTexture(std::string name, std::shared_ptr<Texture> texture) {
    if (!texture) return;
    auto [it, inserted] = textures_.try_emplace(std::move(name), texture);
    if (!inserted && it->second != texture) {
        Logger::warning("AssetManager: texture name " + it->first + " used twice; the later one wins");
        it->second = std::move(texture);
    }
}

void AssetManager::addTextureAtlas(std::string name, std::shared_ptr<TextureAtlas> atlas) {
    if (!atlas) return;
    // A replaced atlas keeps its place, and so its rank in the search order of getTexture().
    for (auto& [n, a] : atlases_)
        if (n == name) {
            a = std::move(atlas);
            return;
        }
    atlases_.emplace_back(std::move(name), std::move(atlas));
}

void AssetManager::addSound(std::string name, std::shared_ptr<SoundAsset> sound) {
    if (sound) sounds_[std::move(name)] = std::move(sound);
}

// Single textures hide atlas regions of the same name; among atlases the one added first wins.
std::shared_ptr<Texture> AssetManager::getTexture(std::string_view name) const {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    for (const auto& [n, a] : atlases_)
        if (auto t = a->getTexture(name)) return t;
    return nullptr;
}

std::vector<std::string> AssetManager::getTextureNames(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& [n, t] : textures_)
        if (n.starts_with(prefix)) out.push_back(n);
    for (const auto& [n, a] : atlases_)
        for (auto& r : a->getNames(prefix)) out.push_back(std::move(r));
    std::sort(out.begin(), out.end());
    // A name may occur both as a single texture and in an atlas; unique() drops just neighbours,
    // hence the sort before it.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::shared_ptr<TextureAtlas> AssetManager::getTextureAtlas(std::string_view name) const {
    for (const auto& [n, a] : atlases_)
        if (n == name) return a;
    return nullptr;
}

std::shared_ptr<SoundAsset> AssetManager::getSound(std::string_view name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : it->second;
}

std::vector<std::string> AssetManager::getSoundNames() const {
    std::vector<std::string> out;
    for (const auto& [n, s] : sounds_) out.push_back(n);
    return out;
}

// The manager keeps ownership: the pointer must not be used once another XML file of the same name
// has replaced the document.
const XmlElement* AssetManager::getXml(std::string_view name) const {
    auto it = xml_.find(name);
    return it == xml_.end() ? nullptr : it->second.get();
}

// Looks up the file name without extension, which need not be the name given inside the font.
std::shared_ptr<BitmapFont> AssetManager::getFont(std::string_view name) const {
    auto it = fonts_.find(name);
    return it == fonts_.end() ? nullptr : it->second;
}

}  // namespace plat
