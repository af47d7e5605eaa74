/*
 * Shows one picture in a padded box and keeps downloaded pictures in a cache shared through the
 * current runtime. A source without an http scheme goes to the installed resolver at once; an
 * address must pass the host list and then comes from the cache or an HTTP request. Either way
 * show() swaps the texture and asks for a new draw(), which measures, scales and crops. A request
 * counter ties a late answer to its source, so an old download cannot replace a newer picture.
 */
#include "platform/ui/ImageLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace plat::ui {

using namespace layoututil;

namespace {

// Shared by all loaders. Until a function is installed it is empty, and setSource treats a name as
// not found.
ImageLoader::TextureResolver& resolver() {
    static ImageLoader::TextureResolver r;
    return r;
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isUrl(const std::string& s) {
    std::string l = lower(s.substr(0, 8));
    return l.starts_with("http://") || l.starts_with("https://");
}

// The host of an http(s) address, lower case; empty when malformed.
std::string hostOf(const std::string& url) {
    std::string l = lower(url);
    std::size_t start;
    if (l.starts_with("http://")) start = 7;
    else if (l.starts_with("https://")) start = 8;
    else return {};
    // The authority ends at the first slash, question mark or hash, so an '@' in the path or query
    // is not taken for the end of a user name.
    std::size_t end = l.find_first_of("/?#", start);
    std::string authority = l.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (char c : authority)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '\\' || static_cast<unsigned char>(c) >= 0x7F) return {};
    // user:password@host: the host is what follows the last '@'.
    if (std::size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    // An IPv6 literal has colons of its own, so it is cut at its bracket. The result keeps the
    // brackets, as in [::1], and an allowed host must be written that way too.
    if (authority.starts_with('[')) {
        std::size_t close = authority.find(']');
        return close == std::string::npos ? std::string{} : authority.substr(0, close + 1);
    }
    // The port is checked and dropped: example.com:8080 gives example.com, while example.com:80x
    // is malformed.
    if (std::size_t colon = authority.find(':'); colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        if (!std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return {};
        authority.erase(colon);
    }
    return authority;
}

}  // namespace

void ImageLoader::setTextureResolver(TextureResolver r) { resolver() = std::move(r); }

ImageLoaderSettings& ImageLoader::settings() {
    static ImageLoaderSettings s;
    return s;
}

bool ImageLoader::isAllowedUrl(const std::string& url) {
    std::string host = hostOf(url);
    if (host.empty()) return false;
    for (const std::string& allowedRaw : settings().allowedHosts) {
        std::string allowed = lower(allowedRaw);
        if (allowed.starts_with("*.")) {
            std::string suffix = allowed.substr(1);  // ".example.com"
            // The suffix keeps its dot: *.example.com takes img.example.com but not
            // badexample.com, nor example.com itself, which needs its own entry.
            if (host.size() > suffix.size() && host.ends_with(suffix)) return true;
        } else if (host == allowed) {
            return true;
        }
    }
    return false;
}

ImageLoader::ImageLoader() {
    auto img = std::make_unique<Image>(nullptr);
    img->setVisible(false);
    img->setTouchable(false);
    image_ = addChild(std::move(img));
}

ImageLoader::~ImageLoader() = default;

void ImageLoader::setSource(const std::string& source) {
    // A source that already has its texture is left alone, while one that failed or is still
    // loading goes through again.
    if (source == source_ && (texture_ || source.empty())) return;
    source_ = source;
    // Makes answers still under way stale: a callback that kept 5 finds 6 here and does nothing.
    ++request_;
    if (source.empty()) {
        show(nullptr);
        return;
    }
    if (!isUrl(source)) {
        std::shared_ptr<Texture> t = resolver() ? resolver()(source) : nullptr;
        if (!t) Logger::warning("ImageLoader: no texture named " + source);
        show(t);
        if (!t) error.dispatch();
        else complete.dispatch();
        return;
    }
    show(nullptr);
    if (!isAllowedUrl(source) || !Runtime::hasCurrent()) {
        Logger::warning("ImageLoader: address not allowed: " + Logger::mask(source));
        // The error is fired later through the runtime, when the loader may be gone; the reference
        // then gives null.
        DisplayRef<ImageLoader> self(this);
        if (Runtime::hasCurrent())
            Runtime::current().defer([self] {
                if (auto* l = self.get()) l->error.dispatch();
            });
        return;
    }
    ImageCache& cache = ImageCache::instance();
    if (auto t = cache.find(source)) {
        show(t);
        complete.dispatch();
        return;
    }
    DisplayRef<ImageLoader> self(this);
    uint64_t id = request_;
    cache.load(source, [self, id](std::shared_ptr<Texture> t) {
        ImageLoader* l = self.get();
        if (!l || l->request_ != id) return;  // gone, or shows another picture now
        l->show(t);
        if (t) l->complete.dispatch();
        else l->error.dispatch();
    });
}

// With the source cleared, a later setSource with the former address loads again; the new request
// number discards a download under way. Neither complete nor error is fired.
void ImageLoader::setTexture(std::shared_ptr<Texture> t) {
    source_.clear();
    ++request_;
    show(std::move(t));
}

void ImageLoader::show(std::shared_ptr<Texture> t) {
    texture_ = std::move(t);
    image_->setTexture(texture_);
    if (texture_) image_->readjustSize();
    image_->setVisible(texture_ != nullptr);
    invalidate(Invalidation::DATA | Invalidation::SIZE);
}

void ImageLoader::setScaleMode(ScaleMode m) {
    scaleMode_ = m;
    invalidate(Invalidation::LAYOUT);
}
void ImageLoader::setPadding(const Padding& p) {
    padding_ = p;
    invalidate(Invalidation::SIZE);
}
void ImageLoader::setColor(uint32_t rgb) {
    color_ = rgb;
    image_->setColor(rgb);
}

// Measures first, then scales. A picture of 200 by 100 with padding of 10 on each side and an
// explicit width of 120 measures (120 - 20) * 100 / 200 + 20 = 70 high.
void ImageLoader::draw() {
    const float tw = texture_ ? texture_->width() : 0, th = texture_ ? texture_->height() : 0;
    const float padW = padding_.left + padding_.right, padH = padding_.top + padding_.bottom;
    float mw = tw + padW, mh = th + padH;
    // One side given: the other follows the picture's proportions.
    if (!needsWidth() && needsHeight() && tw > 0) mh = (explicitWidth() - padW) * th / tw + padH;
    if (needsWidth() && !needsHeight() && th > 0) mw = (explicitHeight() - padH) * tw / th + padW;
    saveMeasurements(mw, mh);
    image_->setColor(color_);
    if (!texture_ || tw <= 0 || th <= 0) {
        setClipRect(std::nullopt);
        return;
    }
    const float iw = std::max(0.0f, actualWidth() - padW), ih = std::max(0.0f, actualHeight() - padH);
    // A box of 100 by 100 and a picture of 200 by 100 give 0.5 and 1. Fit takes 0.5 and shows 100
    // by 50, FillCrop takes 1 and overhangs, Stretch keeps both.
    float sx = iw / tw, sy = ih / th;
    if (scaleMode_ == ScaleMode::Fit) sx = sy = std::min(sx, sy);
    else if (scaleMode_ == ScaleMode::FillCrop) sx = sy = std::max(sx, sy);
    image_->readjustSize();
    image_->setScaleX(sx);
    image_->setScaleY(sy);
    // A downloaded picture is drawn smoothed at any scale; made smaller it
    // is sampled from its mipmaps, so that its edges do not break into steps.
    // (Atlas textures keep the plain filter: their mipmaps would mix regions.)
    if (isUrl(source_))
        image_->setTextureSmoothing(std::min(sx, sy) < 1 ? TextureSmoothing::Trilinear : TextureSmoothing::Bilinear);
    const float w = tw * sx, h = th * sy;
    // Centred in the inner box. With FillCrop the offset may be negative, in the example (100 -
    // 200) / 2 = -50, and the clip cuts the overhang.
    image_->setPosition(padding_.left + (iw - w) / 2, padding_.top + (ih - h) / 2);
    if (scaleMode_ == ScaleMode::FillCrop) setClipRect(Rect{padding_.left, padding_.top, iw, ih});
    else setClipRect(std::nullopt);
}

ImageCache::ImageCache(Runtime&) {}

// Needs a current runtime, which setSource checks before it comes here.
ImageCache& ImageCache::instance() { return Runtime::current().service<ImageCache>(); }

std::shared_ptr<Texture> ImageCache::find(const std::string& url) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first != url) continue;
        // Moved out before the erase destroys it, then put at the end, so that eviction takes the
        // address unused for longest.
        auto entry = std::move(*it);
        entries_.erase(it);
        entries_.push_back(std::move(entry));  // the most recent last
        return entries_.back().second;
    }
    return nullptr;
}

void ImageCache::load(const std::string& url, Done done) {
    for (auto& [u, p] : pending_) {
        if (u == url) {
            p->waiters.push_back(std::move(done));
            return;
        }
    }
    if (!HttpClient::hasInstance()) {
        Logger::warning("ImageCache: no HTTP client");
        Runtime::current().defer([done] { done(nullptr); });
        return;
    }
    auto pending = std::make_unique<Pending>();
    pending->waiters.push_back(std::move(done));
    Pending* raw = pending.get();
    // Entered before the request is sent, since finish() looks the load up here. The Pending lives
    // on the heap, so raw still points at it after the move.
    pending_.emplace_back(url, std::move(pending));
    HttpRequest req;
    req.url = url;
    req.accept = "image/*";
    raw->request = HttpClient::instance().send(std::move(req), [this, url](const HttpResponse& r) { finish(url, r); });
}

void ImageCache::finish(const std::string& url, const HttpResponse& r) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& p) { return p.first == url; });
    if (it == pending_.end()) return;
    // Taken out of the list before the waiters run, so that one asking for the same address again
    // does not join the waiters being walked.
    std::unique_ptr<Pending> p = std::move(it->second);
    pending_.erase(it);
    std::shared_ptr<Texture> t;
    if (r.networkError || r.status != 200) {
        Logger::warning("ImageCache: could not load a picture (status " + std::to_string(r.status) + ")");
    } else if (r.body.empty() || r.body.size() > ImageLoader::settings().maxBytes) {
        Logger::warning("ImageCache: picture empty or too large");
    } else {
        t = Texture::fromPngMemory(reinterpret_cast<const uint8_t*>(r.body.data()), r.body.size());
        if (!t) Logger::warning("ImageCache: not a picture");
    }
    // Failures are not cached, so a later request tries the network again. Past cacheSize the
    // entries at the front go first, and a size of 0 still keeps one.
    if (t) {
        entries_.emplace_back(url, t);
        while (entries_.size() > std::max<std::size_t>(1, ImageLoader::settings().cacheSize)) entries_.erase(entries_.begin());
    }
    for (auto& w : p->waiters)
        if (w) w(t);
}

// Waiters are dropped without a call, and an answer that still arrives finds no entry in finish().
// Textures already handed out live on with their holders.
void ImageCache::clear() {
    entries_.clear();
    pending_.clear();
}

}  // namespace plat::ui
