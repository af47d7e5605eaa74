/*
 * Covers the display tree: coordinate conversion, sizes, child order, ownership, stage events and
 * frame dispatch. Parents own their children, addChild hands back a plain pointer, and detach
 * gives ownership back to the caller. Several tests change the tree from inside a handler and use
 * weak references to see when an object is really released. Two tests add a runtime with a manual
 * clock, because deferred release and frame timing run through it.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>

#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

using namespace plat;

namespace {
constexpr float PI = std::numbers::pi_v<float>;

// Compares with a tolerance because rotation by a float value of pi leaves small rounding errors.
void expectRect(const Rect& r, float x, float y, float w, float h, const char* what = "") {
    EXPECT_NEAR(r.x, x, 1e-3) << what;
    EXPECT_NEAR(r.y, y, 1e-3) << what;
    EXPECT_NEAR(r.width, w, 1e-3) << what;
    EXPECT_NEAR(r.height, h, 1e-3) << what;
}
}  // namespace

TEST(DisplayTree, BoundsInStageSpaceFollowPivotScaleAndRotation) {
    Stage stage(800, 600);
    auto* group = stage.addChild(std::make_unique<Sprite>());
    group->setPosition(100, 50);
    group->setScale(2);
    auto* q = group->addChild(std::make_unique<Quad>(10, 20));
    q->setPivot(5, 10);
    q->setPosition(10, 10);
    // With the pivot at its centre the quad spans x 5 to 15 and y 0 to 20 in the group. Doubled
    // and moved by (100, 50), that is x 110 to 130 and y 50 to 90.
    expectRect(*q->stageBounds(), 110, 50, 20, 40, "pivot and scale");
    q->setRotation(PI / 2);  // clockwise: the tall quad lies down
    expectRect(*q->stageBounds(), 100, 60, 40, 20, "rotated");
    expectRect(*q->boundsIn(group), 0, 5, 20, 10, "in the parent");
    // Relative to the pivot the corner is (-5, -10). A clockwise quarter turn makes it (10, -5),
    // which is (20, 5) in the group and (140, 60) on the stage.
    Point g = q->localToGlobal({0, 0});
    EXPECT_NEAR(g.x, 140, 1e-3);  // top-left corner swings to the right
    EXPECT_NEAR(g.y, 60, 1e-3);
    Point back = q->globalToLocal(g);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    expectRect(group->bounds(), 100, 60, 40, 20, "container bounds are the children's");

    // Off the stage, or in another tree, there are no stage bounds.
    auto loose = std::make_unique<Quad>(5, 5);
    EXPECT_FALSE(loose->stageBounds());
    EXPECT_FALSE(loose->boundsIn(q));
    // The result must be kept: it now owns the quad, which the checks below still use.
    auto detached = q->detach();
    EXPECT_FALSE(detached->stageBounds());
    EXPECT_TRUE(detached->boundsIn(nullptr));
}

TEST(DisplayTree, WidthSettersScaleAndNineSliceKeepsCorners) {
    Quad q(10, 20);
    // A plain quad reaches the new width by scaling, 30 / 10 = 3. The image with a grid below
    // rebuilds its vertices instead and keeps scale 1.
    q.setWidth(30);
    EXPECT_FLOAT_EQ(q.scaleX(), 3);
    EXPECT_FLOAT_EQ(q.width(), 30);

    auto tex = Texture::fromPixels(30, 30, {});
    Image img(tex);
    img.setScale9Grid(Rect{10, 10, 10, 10});
    img.setWidth(90);
    img.setHeight(15);  // smaller than both corners: they shrink evenly
    EXPECT_FLOAT_EQ(img.scaleX(), 1);
    const auto& v = img.vertices();
    // Three by three cells need a 4 x 4 grid of vertices, stored row by row, and two triangles per
    // cell give 9 * 6 = 54 indices.
    ASSERT_EQ(v.size(), 16u);
    float xs[4] = {v[0].x, v[1].x, v[2].x, v[3].x};
    EXPECT_FLOAT_EQ(xs[1], 10);
    EXPECT_FLOAT_EQ(xs[2], 80);
    EXPECT_FLOAT_EQ(xs[3], 90);
    // The corners want 10 + 10 = 20 points but only 15 are there, so each gets 7.5. The second and
    // third rows then coincide and the middle band has no height.
    EXPECT_FLOAT_EQ(v[4].y, 7.5f);
    EXPECT_FLOAT_EQ(v[8].y, 7.5f);
    // Texture coordinates stay at 10 / 30 and 20 / 30 however far the image is stretched.
    EXPECT_FLOAT_EQ(v[1].u, 1.0f / 3);
    EXPECT_FLOAT_EQ(v[2].u, 2.0f / 3);
    EXPECT_EQ(img.numIndices(), 54);
    img.setColor(0x123456);
    EXPECT_EQ(img.vertexColor(15), 0x123456u);
}

TEST(DisplayTree, ChildOrderAndLookup) {
    Sprite s;
    auto* a = s.addChild(std::make_unique<Quad>());
    auto* b = s.addChild(std::make_unique<Quad>());
    // Inserting at 0 makes the order c, a, b. Index -1 counts from the end and gives b, while 3 is
    // out of range and gives null.
    auto* c = s.addChildAt(std::make_unique<Quad>(), 0);
    a->setName("a");
    EXPECT_EQ(s.getChildAt(0), c);
    EXPECT_EQ(s.getChildAt(-1), b);
    EXPECT_EQ(s.getChildAt(3), nullptr);
    EXPECT_EQ(s.getChildByName("a"), a);
    s.swapChildren(a, c);
    EXPECT_EQ(s.getChildIndex(a), 0);
    // An index past the end is clamped to the last place instead of being refused.
    s.setChildIndex(a, 99);
    EXPECT_EQ(s.getChildIndex(a), 2);
    // Moving an object between parents keeps it alive.
    auto* other = s.addChild(std::make_unique<Sprite>());
    // The cast selects the overload taking a plain pointer, which moves an object that already has
    // a parent.
    EXPECT_EQ(other->addChild(static_cast<DisplayObject*>(b)), b);
    EXPECT_EQ(b->parent(), other);
    // An ancestor cannot become its own descendant's child.
    auto* inner = other->addChild(std::make_unique<Sprite>());
    // The refusal returns null and leaves the tree as it was.
    EXPECT_EQ(inner->addChild(static_cast<DisplayObject*>(other)), nullptr);
    EXPECT_EQ(other->parent(), &s);
    {
        // By ownership too: the refused subtree (holding `inner`) stays alive
        // until the current callback is over.
        ManualClock clock;
        Runtime runtime(clock);
        DisplayRef<DisplayObject> innerRef(inner);
        // Ownership of the subtree goes into the call and is refused. Destroying it at once would
        // delete `inner`, the object whose method is running, so the release waits for
        // runDeferred.
        EXPECT_EQ(inner->addChild(other->detach()), nullptr);
        EXPECT_EQ(inner->numChildren(), 0);  // still safe to use
        runtime.runDeferred();
        EXPECT_FALSE(innerRef);
    }
    s.removeChildren();
    EXPECT_EQ(s.numChildren(), 0);
}

TEST(DisplayTree, StageEventsReachTheWholeSubtreeOnce) {
    Stage stage(100, 100);
    auto group = std::make_unique<Sprite>();
    auto* leaf = group->addChild(std::make_unique<Quad>());
    int leafAdded = 0, leafRemoved = 0, groupAdded = 0;
    leaf->addedToStage.add([&] { ++leafAdded; });
    leaf->removedFromStage.add([&] { ++leafRemoved; });
    group->added.add([&] { ++groupAdded; });
    auto* g = stage.addChild(std::move(group));
    EXPECT_EQ(leafAdded, 1);
    EXPECT_EQ(groupAdded, 1);
    auto held = g->detach();
    EXPECT_EQ(leafRemoved, 1);
    EXPECT_FALSE(leaf->isOnStage());
    // The cast is needed because detach returns the base type, which does not offer addChild.
    static_cast<Sprite*>(held.get())->addChild(std::make_unique<Quad>());  // off stage: no stage events
    EXPECT_EQ(leafAdded, 1);
}

TEST(DisplayTree, HandlersMayChangeTheTreeDuringDispatch) {
    Stage stage(100, 100);
    auto* a = stage.addChild(std::make_unique<Sprite>());
    auto* b = stage.addChild(std::make_unique<Sprite>());
    auto* c = stage.addChild(std::make_unique<Sprite>());
    // Weak references are needed here, since b is destroyed during the test and its plain pointer
    // could not be asked whether it is still alive.
    DisplayRef<DisplayObject> refB(b), refC(c);
    int cFrames = 0;
    // a releases b and itself from its own frame handler; c still gets its frame.
    a->enterFrame.add([&](int64_t) {
        stage.removeChild(b);
        a->removeFromParent();
        EXPECT_TRUE(refB);  // released only after the dispatch
    });
    b->enterFrame.add([&](int64_t) { ADD_FAILURE() << "b was removed before its turn"; });
    c->enterFrame.add([&](int64_t) { ++cFrames; });
    stage.advanceTime(16);
    EXPECT_FALSE(refB);
    EXPECT_EQ(cFrames, 1);
    // Only c is left: a and b both went during the frame.
    EXPECT_EQ(stage.numChildren(), 1);

    // A handler that adds while the stage broadcast runs.
    auto* host = stage.addChild(std::make_unique<Sprite>());
    // The new child arrives while the stage event is being delivered, so the walk over the
    // children must bear growth as well as removal.
    host->addedToStage.add([&] { host->addChild(std::make_unique<Quad>()); });
    auto parent = std::make_unique<Sprite>();
    // Taken before ownership moves to the stage; the pointer stays valid because the stage keeps
    // the object alive.
    auto* p = parent.get();
    int inner = 0;
    p->addChild(std::make_unique<Quad>())->addedToStage.add([&] {
        ++inner;
        p->removeChildren();  // releases the object whose handler runs
    });
    stage.addChild(std::move(parent));
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(p->numChildren(), 0);
    EXPECT_EQ(refC.get(), c);
}

TEST(DisplayTree, MaskLinksDoNotOutliveEitherSide) {
    Stage stage(100, 100);
    auto* masked = stage.addChild(std::make_unique<Quad>(10, 10));
    auto* m = stage.addChild(std::make_unique<Quad>(5, 5));
    // Set by pointer, the mask stays a child of the stage and is linked, not owned. Removing
    // either side has to clear the link held by the other.
    masked->setMask(m);
    EXPECT_TRUE(m->isMask());
    stage.removeChild(masked);
    EXPECT_FALSE(m->isMask());
    auto* again = stage.addChild(std::make_unique<Quad>(10, 10));
    again->setMask(m);
    stage.removeChild(m);
    EXPECT_EQ(again->mask(), nullptr);
}

TEST(DisplayTree, FramesKeepComingAfterAHandlerThrows) {
    ManualClock clock;
    Runtime runtime(clock);
    std::vector<std::string> errors;
    runtime.setUncaughtErrorHandler([&](const UncaughtError& e) { errors.push_back(e.message); });
    Stage stage(10, 10);
    // Frames arrive as long as this connection lives. Declared after the stage and the runtime, it
    // is cut before either is destroyed.
    ScopedConnection driven = stage.attachTo(runtime);
    auto* q = stage.addChild(std::make_unique<Quad>());
    int frames = 0;
    q->enterFrame.add([&](int64_t) {
        // The counter rises before the throw, so the failing frame counts as well. Advancing 48 ms
        // gives three frames, and one of them ends in an error.
        if (frames++ == 0) throw std::runtime_error("boom");
    });
    runtime.advance(48);
    EXPECT_EQ(errors, std::vector<std::string>{"boom"});
    EXPECT_EQ(frames, 3);
}
