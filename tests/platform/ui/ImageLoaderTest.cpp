/*
 * Checks which addresses an ImageLoader may fetch, how loaders share and cache a picture, and how
 * the picture is placed in its box. A fake HTTP client takes the place of the real one and keeps
 * the requests until a test answers them by index, so the moment of each reply is under control.
 * Pictures for the replies are encoded in memory. The client, the allowed hosts and the texture
 * resolver are static settings, which the fixture puts back when it goes.
 */
#include <memory>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/net/HttpClient.h"
#include "platform/ui/ImageLoader.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {

// Requests are numbered in the order they were sent, and answered ones stay in the list, so its
// size is also the number of requests made so far.
class FakeHttp : public HttpClient {
public:
    struct Pending {
        HttpRequest request;
        Done done;
        // Shared with the handle given to the caller, so both sides see whether the request still
        // stands.
        std::shared_ptr<bool> live;
    };
    HttpRequestHandle send(HttpRequest request, Done done) override {
        auto live = std::make_shared<bool>(true);
        pending.push_back({std::move(request), std::move(done), live});
        return HttpRequestHandle(live);
    }
    void reply(std::size_t i, int status, std::string body) {
        Pending& p = pending.at(i);
        // A request that was given up or already answered gets no callback. The flag is lowered
        // before done runs, so a second reply to the same index does nothing. An index that was
        // never sent throws from at().
        if (!*p.live) return;
        *p.live = false;
        HttpResponse r;
        r.status = status;
        r.body = std::move(body);
        p.done(r);
    }
    std::vector<Pending> pending;
};

std::string pngOf(int w, int h) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w * h * 4), 200);
    std::string out;
    // The encoder may deliver its output in several pieces, so the callback appends. The last
    // argument is the length of a row in bytes, 4 for each pixel.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

class ImageLoaderTest : public uitest::UiTest {
public:
    ImageLoaderTest() {
        HttpClient::setInstance(&http);
        ImageLoader::settings().allowedHosts = {"127.0.0.1", "*.fbcdn.example"};
    }
    ~ImageLoaderTest() override {
        // The client is a member of this fixture and is about to be destroyed, so the static
        // pointer must not keep it.
        HttpClient::setInstance(nullptr);
        ImageLoader::settings() = ImageLoaderSettings{};
        ImageLoader::setTextureResolver(nullptr);
    }
    FakeHttp http;
};

}  // namespace

TEST_F(ImageLoaderTest, OnlyHttpAddressesOfAllowedHostsAreLoaded) {
    // The host alone is compared: a port is allowed but must be a number, letter case does not
    // matter, and an allowed name earlier in a longer host or in the query does not count.
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:3000/media/a.png", true},
        {"https://scontent.fbcdn.example/p.jpg", true},
        {"HTTPS://SCONTENT.FBCDN.EXAMPLE/p.jpg", true},
        {"https://fbcdn.example.evil.test/p.jpg", false},
        {"https://127.0.0.1@evil.test/p.png", false},  // the host is after the '@'
        {"https://evil.test/?u=http://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/a.png", false},
        {"http://127.0.0.1:abc/a.png", false},
        {"http:// 127.0.0.1/a.png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ImageLoader::isAllowedUrl(c.url), c.allowed) << c.url;

    auto* l = stage.addChild(std::make_unique<ImageLoader>());
    int errors = 0;
    l->error.add([&] { ++errors; });
    l->setSource("https://evil.test/a.png");
    // The refusal is reported as a deferred error, so the queue has to run before it can be
    // counted. No request is sent.
    runtime.runDeferred();
    EXPECT_TRUE(http.pending.empty());
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(l->isLoaded());
}

TEST_F(ImageLoaderTest, LoadsOnceSharesTheLoadAndCaches) {
    const std::string url = "http://127.0.0.1:3000/media/p.png";
    auto* a = stage.addChild(std::make_unique<ImageLoader>());
    auto* b = stage.addChild(std::make_unique<ImageLoader>());
    auto gone = std::make_unique<ImageLoader>();
    a->setSource(url);
    b->setSource(url);
    gone->setSource(url);
    gone.reset();  // released before the reply: nothing calls into it
    // Three loaders asked for the same address, yet one request went out.
    ASSERT_EQ(http.pending.size(), 1u);
    http.reply(0, 200, pngOf(20, 10));
    EXPECT_TRUE(a->isLoaded());
    EXPECT_TRUE(b->isLoaded());
    EXPECT_FLOAT_EQ(a->texture()->width(), 20);

    auto* c = stage.addChild(std::make_unique<ImageLoader>());
    c->setSource(url);
    // Loaded as soon as the source is set, with no reply and no frame in between.
    EXPECT_TRUE(c->isLoaded());
    EXPECT_EQ(http.pending.size(), 1u);  // from the cache

    // Failures leave the loader blank.
    auto* d = stage.addChild(std::make_unique<ImageLoader>());
    int errors = 0;
    d->error.add([&] { ++errors; });
    d->setSource("http://127.0.0.1:3000/media/missing.png");
    // Index 1, as the shared load was 0. A bad status and a body that cannot be decoded each count
    // as one error.
    http.reply(1, 404, "");
    d->setSource("http://127.0.0.1:3000/media/garbage.png");
    http.reply(2, 200, "not a picture");
    EXPECT_EQ(errors, 2);
    EXPECT_FALSE(d->isLoaded());
    EXPECT_FALSE(d->image()->visible());
}

TEST_F(ImageLoaderTest, FitsOrFillsAndCropsInsideThePadding) {
    auto tex = Texture::fromPixels(100, 50, std::vector<uint8_t>(100 * 50 * 4, 255));
    // Holds the texture by value, so it lives as long as the resolver does.
    ImageLoader::setTextureResolver([tex](const std::string& name) { return name == "ic_coin" ? tex : nullptr; });
    // Padding 5 in a box of 80 leaves 70 by 70 for a texture of 100 by 50. Fit scales by 0.7 to 70
    // x 35 and centres it at y 5 + 35 / 2 = 22.5. FillCrop scales by 1.4 to 140 x 70, which starts
    // at x 5 - 70 / 2 = -30 and sticks out on both sides, so it alone needs the clip.
    struct Case {
        ScaleMode mode;
        Rect image;
        bool clipped;
    } cases[] = {
        {ScaleMode::Fit, {5, 22.5f, 70, 35}, false},
        {ScaleMode::FillCrop, {-30, 5, 140, 70}, true},
        {ScaleMode::Stretch, {5, 5, 70, 70}, false},
    };
    for (const auto& c : cases) {
        auto* l = stage.addChild(std::make_unique<ImageLoader>());
        l->setSource("ic_coin");
        l->setSize(80, 80);
        l->setPadding(5);
        l->setScaleMode(c.mode);
        frames();
        Rect r = l->image()->bounds();
        EXPECT_NEAR(r.x, c.image.x, 0.01);
        EXPECT_NEAR(r.y, c.image.y, 0.01);
        EXPECT_NEAR(r.width, c.image.width, 0.01);
        EXPECT_NEAR(r.height, c.image.height, 0.01);
        EXPECT_EQ(l->clipRect().has_value(), c.clipped);
        stage.removeChild(l);
    }
    // A name that is no texture: blank.
    auto* l = stage.addChild(std::make_unique<ImageLoader>());
    l->setSource("nope");
    EXPECT_FALSE(l->isLoaded());
}
