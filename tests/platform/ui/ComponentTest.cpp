/*
 * Checks the life of a Component: set up on reaching the stage, drawn in a later frame, measured,
 * laid out and disposed. Probe counts its own callbacks and can write them to a shared log, so the
 * tests can check how often and in what order they run. Changes to content wait for frames(),
 * while an explicit size applies at once.
 */
#include "platform/ui/Component.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LinearLayout.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {

// The log belongs to the test and may be null; several probes can share one, with tag telling
// their entries apart.
class Probe : public Component {
public:
    int inits = 0, draws = 0, disposes = 0;
    std::vector<std::string>* log = nullptr;
    std::string tag;
    float contentW = 10, contentH = 10;
    void setContent(float w, float h) {
        contentW = w;
        contentH = h;
        // Setting the fields alone would not cause a draw; this marks the size as out of date for
        // the next frame.
        invalidate(Invalidation::SIZE);
    }

protected:
    void initialize() override {
        ++inits;
        if (log) log->push_back(tag + ".init");
    }
    void draw() override {
        ++draws;
        // Reports the natural size only. An explicit or maximum size may still overrule it, as
        // ExplicitSizeWinsAndResizedFiresOnChange shows.
        saveMeasurements(contentW, contentH);
    }
    void onDispose() override {
        ++disposes;
        if (log) log->push_back(tag + ".dispose");
    }
};

class ComponentTest : public uitest::UiTest {};

}  // namespace

TEST_F(ComponentTest, InitialisesOnceOnTheStageAndCoalescesDraws) {
    auto owned = std::make_unique<Probe>();
    Probe* p = owned.get();
    int created = 0;
    p->creationComplete.add([&] { ++created; });
    EXPECT_EQ(p->inits, 0);
    stage.addChild(std::move(owned));
    EXPECT_EQ(p->inits, 1);
    EXPECT_EQ(p->draws, 0);  // drawn in the frame, not in the call
    frames();
    EXPECT_EQ(p->draws, 1);
    EXPECT_EQ(created, 1);

    // Five changes lead to one draw, which sees the last values: 20 + 4 = 24 wide.
    for (int i = 0; i < 5; ++i) p->setContent(20.0f + i, 30);
    frames();
    EXPECT_EQ(p->draws, 2);
    EXPECT_FLOAT_EQ(p->width(), 24);

    frames(100);  // clean: nothing to do
    EXPECT_EQ(p->draws, 2);

    // detach() hands ownership back, so the same object returns to the stage. It must not be set
    // up or announced a second time.
    auto back = p->detach();
    stage.addChild(std::move(back));
    frames();
    EXPECT_EQ(p->inits, 1);
    EXPECT_EQ(created, 1);
}

TEST_F(ComponentTest, ExplicitSizeWinsAndResizedFiresOnChange) {
    auto* p = stage.addChild(std::make_unique<Probe>());
    int resizes = 0;
    p->resized.add([&] { ++resizes; });
    frames();
    EXPECT_EQ(resizes, 1);  // 0 x 0 -> measured 10 x 10
    p->setWidth(50);
    EXPECT_FLOAT_EQ(p->width(), 50);  // at once
    EXPECT_EQ(resizes, 2);
    // The explicit 50 hides the new natural width of 70, so no resize is sent. Once it is cleared,
    // 70 shows through, until the maximum cuts it to 60.
    p->setContent(70, 10);
    frames();
    EXPECT_FLOAT_EQ(p->width(), 50);
    EXPECT_EQ(resizes, 2);
    p->clearExplicitWidth();
    frames();
    EXPECT_FLOAT_EQ(p->width(), 70);
    EXPECT_EQ(resizes, 3);
    p->setMaxWidth(60);
    frames();
    EXPECT_FLOAT_EQ(p->width(), 60);
}

TEST_F(ComponentTest, ChildResizeRelaysOutTheGroup) {
    auto* g = stage.addChild(std::make_unique<LayoutGroup>());
    auto l = std::make_shared<VerticalLayout>();
    l->setGap(5);
    g->setLayout(l);
    auto* a = g->addChild(std::make_unique<Probe>());
    auto* b = g->addChild(std::make_unique<Probe>());
    frames();
    // The first child's 10 plus the gap of 5. When it grows to 40, the second moves to 45 and the
    // group ends at 55.
    EXPECT_FLOAT_EQ(b->y(), 15);
    a->setContent(10, 40);
    frames();
    EXPECT_FLOAT_EQ(b->y(), 45);
    EXPECT_FLOAT_EQ(g->height(), 55);
    // An excluded child takes no space and no gap, so the other one moves up to 0.
    a->setIncludeInLayout(false);
    frames();
    EXPECT_FLOAT_EQ(b->y(), 0);
}

TEST_F(ComponentTest, DisposeRunsOnceForTheWholeTreeParentFirst) {
    std::vector<std::string> log;
    auto parent = std::make_unique<Probe>();
    parent->log = &log;
    parent->tag = "parent";
    // A plain Sprite in between shows that setup and disposal reach components through containers
    // that are not components themselves.
    auto* mid = parent->addChild(std::make_unique<Sprite>());
    auto* child = mid->addChild(std::make_unique<Probe>());
    child->log = &log;
    child->tag = "child";
    Probe* p = stage.addChild(std::move(parent));
    frames();
    p->dispose();
    // The second call must add nothing to the log.
    p->dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"parent.init", "child.init", "parent.dispose", "child.dispose"}));
    EXPECT_TRUE(child->isDisposed());
}
