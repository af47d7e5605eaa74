/*
 * Drives a stage with synthetic touches and keys and checks which object is hit and what its
 * handlers are told. Hit tests walk a small overlapping scene whose visibility, transforms, masks
 * or clipping are changed case by case. Touch tests call processTouch with an id, phase, position
 * and time in rising order, since tap counting depends on the times. Events start at the target
 * and bubble to its ancestors, so handlers on several levels record what reached them.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/display/Image.h"
#include "platform/display/MeshStyle.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

using namespace plat;

namespace {
// Keeps texels with alpha >= 0.5 only, like a mask cut from a picture.
class ThresholdStyle : public MeshStyle {
public:
    bool hitTestShape(const Mesh& mesh, Point local) const override {
        auto a = mesh.textureAlphaAt(local);
        // With no alpha to read the mesh counts as solid, so the style narrows the shape only
        // where a texture can answer.
        return !a || *a >= 0.5f;
    }
};

// 10 x 10 texture: opaque on the left half, transparent on the right.
std::shared_ptr<Texture> halfOpaque() {
    // Starts fully opaque white; the loop then zeroes just the alpha byte of columns 5 to 9.
    std::vector<uint8_t> px(10 * 10 * 4, 255);
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x) px[(y * 10 + x) * 4 + 3] = 0;
    return Texture::fromPixels(10, 10, std::move(px));
}

// Members are initialised in the order written, and each pointer is made from the one above it, so
// the order must stay. The stage owns the whole tree through the layer; the pointers only observe
// it and dangle once an object is released.
struct Scene {
    Stage stage{200, 200};
    Sprite* layer = stage.addChild(std::make_unique<Sprite>());
    Quad* below = layer->addChild(std::make_unique<Quad>(100, 100));
    Quad* above = layer->addChild(std::make_unique<Quad>(50, 50));
};
}  // namespace

TEST(HitTest, FindsTheTopmostTouchableObject) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> setup;
        Point at;
        // A function rather than a pointer, because the scene it points into is built anew for
        // each case.
        std::function<DisplayObject*(Scene&)> expected;
    } cases[] = {
        {"the upper object wins", [](Scene&) {}, {10, 10}, [](Scene& s) { return s.above; }},
        {"outside the upper one", [](Scene&) {}, {70, 70}, [](Scene& s) { return s.below; }},
        {"empty stage area hits the stage", [](Scene&) {}, {150, 150}, [](Scene& s) { return &s.stage; }},
        {"outside the stage nothing", [](Scene&) {}, {250, 10}, [](Scene&) { return nullptr; }},
        {"alpha 0 still takes touches", [](Scene& s) { s.above->setAlpha(0); }, {10, 10},
         [](Scene& s) { return s.above; }},
        {"invisible lets through", [](Scene& s) { s.above->setVisible(false); }, {10, 10},
         [](Scene& s) { return s.below; }},
        {"untouchable lets through", [](Scene& s) { s.above->setTouchable(false); }, {10, 10},
         [](Scene& s) { return s.below; }},
        {"untouchable container lets through to the stage", [](Scene& s) { s.layer->setTouchable(false); },
         {10, 10}, [](Scene& s) { return &s.stage; }},
        {"rotation about a pivot moves the hit area",
         [](Scene& s) {
             // A 50 x 50 square turned by 45 degrees about its centre reaches 25 * 1.414, about
             // 35.4, straight up, so a point 34 above the centre is inside. Unturned it would
             // reach only 25.
             s.above->setPivot(25, 25);
             s.above->setPosition(150, 150);
             s.above->setRotation(std::numbers::pi_v<float> / 4);
         },
         {150, 150 - 34}, [](Scene& s) { return s.above; }},
        {"rotated corner no longer covered",
         [](Scene& s) {
             // The point is 22 left and 22 above the centre. The unturned square would cover it,
             // but for the turned one the two distances may add up to about 35.4 at most, and 44
             // is more.
             s.above->setPivot(25, 25);
             s.above->setPosition(150, 150);
             s.above->setRotation(std::numbers::pi_v<float> / 4);
         },
         {128, 128}, [](Scene& s) { return &s.stage; }},
        {"a mask clips the hit area",
         [](Scene& s) { s.above->setMask(std::make_unique<Quad>(10, 10)); }, {20, 20},
         [](Scene& s) { return s.below; }},
        {"inside the mask still hits",
         [](Scene& s) { s.above->setMask(std::make_unique<Quad>(10, 10)); }, {5, 5},
         [](Scene& s) { return s.above; }},
        {"a mask in the tree is not hit itself",
         [](Scene& s) {
             // Added last and as large as the stage, this quad would win every hit if being a mask
             // did not take it out of hit testing.
             auto* m = s.stage.addChild(std::make_unique<Quad>(200, 200));
             s.below->setMask(m);
         },
         {70, 70}, [](Scene& s) { return s.below; }},
        {"a clip rect hides children outside it",
         [](Scene& s) { s.layer->setClipRect(Rect{0, 0, 20, 20}); }, {30, 30},
         [](Scene& s) { return &s.stage; }},
    };
    for (auto& c : cases) {
        // A fresh scene keeps one case's changes from leaking into the next.
        Scene s;
        c.setup(s);
        EXPECT_EQ(s.stage.hitTest(c.at), c.expected(s)) << c.what;
    }
}

TEST(HitTest, AlphaThresholdMaskShapesByOpaqueTexels) {
    Scene s;
    auto mask = std::make_unique<Image>(halfOpaque());
    mask->setStyle(std::make_unique<ThresholdStyle>());
    mask->setScale(5);  // 50 x 50, opaque on x < 25
    s.above->setMask(std::move(mask));
    // At scale 5, x = 10 falls on texel 2, which is opaque. In the next check x = 40 falls on
    // texel 8, which is clear, so the touch passes to the quad below.
    EXPECT_EQ(s.stage.hitTest({10, 10}), s.above);
    EXPECT_EQ(s.stage.hitTest({40, 10}), s.below);
}

TEST(Touches, PhasesGoToTheTargetWhereTheTouchBeganAndBubble) {
    Scene s;
    std::vector<std::pair<TouchPhase, DisplayObject*>> onAbove, onLayer;
    // The handlers store the event's target as well as the phase, so the lists show that the
    // target stays the same object on the way up.
    s.above->touch.add([&](TouchEvent& e) {
        if (auto* t = e.getTouch(s.above)) onAbove.emplace_back(t->phase, e.target());
    });
    s.layer->touch.add([&](TouchEvent& e) {
        for (auto* t : e.getTouches(s.layer)) onLayer.emplace_back(t->phase, e.target());
    });
    s.stage.processTouch(0, TouchPhase::Began, 10, 10, 0);
    s.stage.processTouch(0, TouchPhase::Moved, 80, 80, 10);  // leaves above; still its touch
    s.stage.processTouch(0, TouchPhase::Moved, 80, 80, 20);  // no movement: nothing
    s.stage.processTouch(0, TouchPhase::Ended, 90, 90, 30);
    s.stage.processTouch(0, TouchPhase::Moved, 95, 95, 40);  // nothing pressed any more
    std::vector<std::pair<TouchPhase, DisplayObject*>> expected = {
        {TouchPhase::Began, s.above}, {TouchPhase::Moved, s.above}, {TouchPhase::Ended, s.above}};
    // Three entries out of five calls. The move to (80, 80) lies over the lower quad and yet
    // belongs to the upper one, where the touch began.
    EXPECT_EQ(onAbove, expected);
    EXPECT_EQ(onLayer, expected);
    EXPECT_EQ(s.stage.numActiveTouches(), 0);
}

TEST(Touches, HoverRetargetsAndTellsTheObjectItLeft) {
    Scene s;
    std::vector<std::string> log;
    // The leaving event carries no hover touch for this object, so getTouch returns null, and that
    // is how a handler tells leaving from hovering.
    s.above->touch.add([&](TouchEvent& e) { log.push_back(e.getTouch(s.above, TouchPhase::Hover) ? "over" : "out"); });
    s.stage.processTouch(0, TouchPhase::Hover, 10, 10, 0);
    s.stage.processTouch(0, TouchPhase::Hover, 12, 12, 5);
    s.stage.processTouch(0, TouchPhase::Hover, 70, 70, 10);
    s.stage.processTouch(0, TouchPhase::Hover, 10, 10, 20);
    // Clearing while the pointer is still over the object also sends it a leaving event, the last
    // "out" in the log.
    s.stage.clearHover(30);
    EXPECT_EQ(log, (std::vector<std::string>{"over", "over", "out", "over", "out"}));
}

TEST(Touches, StopPropagationTapCountAndStationary) {
    Scene s;
    int layerEvents = 0;
    // Stopping here keeps the event from the layer and from the stage as well, so the first touch
    // adds no entry to the tap list.
    s.above->touch.add([&](TouchEvent& e) { e.stopPropagation(); });
    s.layer->touch.add([&](TouchEvent&) { ++layerEvents; });
    std::vector<int> taps;
    s.stage.touch.add([&](TouchEvent& e) {
        if (auto* t = e.getTouch(&s.stage, TouchPhase::Began)) taps.push_back(t->tapCount);
    });
    s.stage.processTouch(0, TouchPhase::Began, 10, 10, 0);
    EXPECT_EQ(layerEvents, 0);
    s.stage.processTouch(0, TouchPhase::Ended, 10, 10, 50);
    // Presses 100 and 200 ms after the one before count up to 2 and 3. The next comes 700 ms later
    // and starts again at 1.
    for (int64_t at : {0, 100, 300, 1000}) {
        s.stage.processTouch(0, TouchPhase::Began, 150, 150, 2000 + at);
        s.stage.processTouch(0, TouchPhase::Ended, 150, 150, 2000 + at + 10);
    }
    EXPECT_EQ(taps, (std::vector<int>{1, 2, 3, 1}));

    // A second finger: the first one is reported as stationary.
    std::vector<TouchPhase> phases;
    s.below->touch.add([&](TouchEvent& e) {
        // Emptied on each event, so the list holds just what the latest event reported.
        phases.clear();
        for (auto& t : e.touches()) phases.push_back(t.phase);
    });
    s.stage.processTouch(1, TouchPhase::Began, 70, 70, 5000);
    s.stage.processTouch(2, TouchPhase::Began, 80, 80, 5001);
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary}));
    s.stage.cancelTouches(5002);
    // Cancelling ends both fingers, and the last event shows them both as ended.
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Ended, TouchPhase::Ended}));
    EXPECT_EQ(s.stage.numActiveTouches(), 0);
}

TEST(Touches, TargetReleasedDuringItsOwnTouchIsSafe) {
    Scene s;
    int layerSaw = 0;
    // The target leaves the tree inside its own handler, so dispatch must not rely on its parent
    // link to find the rest of the bubbling path.
    s.above->touch.add([&](TouchEvent&) { s.above->removeFromParent(); });
    s.layer->touch.add([&](TouchEvent&) { ++layerSaw; });
    s.stage.processTouch(0, TouchPhase::Began, 10, 10, 0);
    EXPECT_EQ(layerSaw, 1);  // the event still bubbled past the released target
    EXPECT_EQ(s.layer->numChildren(), 1);
    s.stage.processTouch(0, TouchPhase::Moved, 20, 20, 10);  // target gone: dropped quietly
    s.stage.processTouch(0, TouchPhase::Ended, 20, 20, 20);
    // The touch is still counted out after its target has gone; otherwise it would stay active.
    EXPECT_EQ(s.stage.numActiveTouches(), 0);
}

TEST(Keys, BackKeyDefaultCanBePrevented) {
    Stage stage(10, 10);
    // dispatchKey returns whether a handler prevented the default. With no handler yet, the back
    // key's default stands.
    KeyboardEvent plain(Key::BACK, true);
    EXPECT_FALSE(stage.dispatchKey(plain));
    auto c = stage.keyDown.add([](KeyboardEvent& e) {
        if (e.isBack()) e.preventDefault();
    });
    // Escape counts as back too, so the same handler catches it, while the space key passes
    // through the handler untouched.
    KeyboardEvent back(Key::ESCAPE, true);
    EXPECT_TRUE(stage.dispatchKey(back));
    KeyboardEvent other(Key::SPACE, true);
    EXPECT_FALSE(stage.dispatchKey(other));
}
