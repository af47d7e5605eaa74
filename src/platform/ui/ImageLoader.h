#pragma once
// A picture: a texture by name (looked up through the resolver the
// application installs), a texture given directly, or an image loaded from
// an http or https address through the network layer. Addresses are loaded
// only from hosts the settings allow; pictures are cached by address and
// shared by every loader that asks for the same one while it loads. A
// failure leaves the loader blank (and fires error). The picture fits the
// loader's box inside the padding, or fills it and is cropped.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Image.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Component.h"
#include "platform/ui/Layout.h"

namespace plat {
class Runtime;
}

namespace plat::ui {

enum class ScaleMode { Fit, FillCrop, Stretch };

struct ImageLoaderSettings {
    // Host names that pictures may come from; "*.example.com" takes the
    // sub-domains too. Empty: no address is loaded.
    std::vector<std::string> allowedHosts;
    std::size_t maxBytes = 4 * 1024 * 1024;
    std::size_t cacheSize = 64;
};

class ImageLoader : public Component {
public:
    using TextureResolver = std::function<std::shared_ptr<Texture>(const std::string& name)>;

    ImageLoader();
    ~ImageLoader() override;

    static void setTextureResolver(TextureResolver r);
    static ImageLoaderSettings& settings();
    // http or https to an allowed host.
    static bool isAllowedUrl(const std::string& url);

    const std::string& source() const { return source_; }
    // A texture name or an address; empty clears the picture.
    void setSource(const std::string& source);
    void setTexture(std::shared_ptr<Texture> t);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    bool isLoaded() const { return texture_ != nullptr; }

    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode m);
    const Padding& padding() const { return padding_; }
    void setPadding(const Padding& p);
    void setPadding(float all) { setPadding(Padding::all(all)); }
    void setColor(uint32_t rgb);
    Image* image() const { return image_; }

    Signal<> complete;
    Signal<> error;

protected:
    void draw() override;

private:
    void show(std::shared_ptr<Texture> t);

    std::string source_;
    std::shared_ptr<Texture> texture_;
    Image* image_ = nullptr;
    ScaleMode scaleMode_ = ScaleMode::Fit;
    Padding padding_;
    uint32_t color_ = 0xFFFFFF;
    uint64_t request_ = 0;  // which load is current
};

// Pictures from addresses, by address, for one runtime.
class ImageCache {
public:
    using Done = std::function<void(std::shared_ptr<Texture>)>;
    explicit ImageCache(Runtime& runtime);

    static ImageCache& instance();
    std::shared_ptr<Texture> find(const std::string& url);
    // Loads (or joins the load of) an address; done gets nullptr on failure.
    void load(const std::string& url, Done done);
    void clear();

private:
    struct Pending {
        std::vector<Done> waiters;
        HttpRequestHandle request;
    };
    void finish(const std::string& url, const HttpResponse& r);

    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> entries_;  // the newest last
    std::vector<std::pair<std::string, std::unique_ptr<Pending>>> pending_;
};

}  // namespace plat::ui
