// The stage's redraw flag: every change of what is shown raises it, changes
// nobody can see do not.
#include <gtest/gtest.h>

#include <functional>

#include "TestFont.h"
#include "platform/display/FragmentFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

using namespace plat;

namespace {

// A stage with a shown quad, a text, an image and a hidden branch.
struct Scene {
    // Each test builds its own scene, so changes do not carry over from one case to the next. The
    // plain pointers are borrowed from the tree and end with the object they point to.
    Stage stage{200, 100};
    Quad* quad = nullptr;
    Quad* hiddenQuad = nullptr;
    Sprite* hidden = nullptr;
    TextField* text = nullptr;
    Image* image = nullptr;
    Quad* maskOfQuad = nullptr;  // owned by quad
    std::shared_ptr<GlowFilter> glow = std::make_shared<GlowFilter>();
    std::shared_ptr<Texture> picture = Texture::fromPixels(4, 4, {});
    // Never added to the stage, so changes to it must go unnoticed there.
    Quad offStage{5, 5};

    Scene() {
        quad = stage.addChild(std::make_unique<Quad>(10, 10));
        hidden = stage.addChild(std::make_unique<Sprite>());
        hidden->setVisible(false);
        hiddenQuad = hidden->addChild(std::make_unique<Quad>(10, 10));
        text = stage.addChild(std::make_unique<TextField>(100, 20, "hi", "RedrawMono", 20));
        image = stage.addChild(std::make_unique<Image>(picture));
        auto mask = std::make_unique<Quad>(5, 5);
        maskOfQuad = mask.get();
        quad->setMask(std::move(mask));
        // Building the scene raises the flag; this lowers it, so that a case sees the effect of
        // its own change alone.
        stage.redrawn();
    }
};

// One change and whether it must raise the flag. The name also becomes part of the test's name.
struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    bool redraws;
};

class StageRedraw : public ::testing::TestWithParam<Case> {};

TEST_P(StageRedraw, RaisedExactlyByChangesThatShow) {
    Scene s;
    // Guards the cases that expect a redraw: if the flag were already up, they would pass without
    // the change doing anything.
    ASSERT_FALSE(s.stage.requiresRedraw());
    GetParam().change(s);
    EXPECT_EQ(s.stage.requiresRedraw(), GetParam().redraws);
}

const Case CASES[] = {
    {"move", [](Scene& s) { s.quad->setX(3); }, true},
    {"same position", [](Scene& s) { s.quad->setPosition(0, 0); }, false},
    {"scale", [](Scene& s) { s.quad->setScale(2); }, true},
    {"rotation", [](Scene& s) { s.quad->setRotation(1); }, true},
    {"pivot", [](Scene& s) { s.quad->setPivot(1, 1); }, true},
    {"alpha", [](Scene& s) { s.quad->setAlpha(0.5f); }, true},
    {"hide", [](Scene& s) { s.quad->setVisible(false); }, true},
    {"show", [](Scene& s) { s.hidden->setVisible(true); }, true},
    {"blend mode", [](Scene& s) { s.quad->setBlendMode(BlendMode::Add); }, true},
    {"colour", [](Scene& s) { s.quad->setColor(0xFF0000); }, true},
    {"corner alpha", [](Scene& s) { s.quad->setVertexAlpha(2, 0.5f); }, true},
    {"size", [](Scene& s) { s.quad->setSize(20, 20); }, true},
    {"smoothing", [](Scene& s) { s.quad->setTextureSmoothing(TextureSmoothing::None); }, true},
    {"texture", [](Scene& s) { s.image->setTexture(Texture::fromPixels(2, 2, {})); }, true},
    {"nine-slice grid", [](Scene& s) { s.image->setScale9Grid(Rect{1, 1, 2, 2}); }, true},
    {"filter set", [](Scene& s) { s.quad->setFilter(s.glow); }, true},
    {"text", [](Scene& s) { s.text->setText("ho"); }, true},
    {"same text", [](Scene& s) { s.text->setText("hi"); }, false},
    {"text colour", [](Scene& s) { s.text->setColor(0x00FF00); }, true},
    {"text size", [](Scene& s) { s.text->setFontSize(12); }, true},
    {"add child", [](Scene& s) { s.stage.addChild(std::make_unique<Quad>(1, 1)); }, true},
    {"add hidden child", [](Scene& s) {
         // Hidden before it is added, so that at no moment does the stage gain something visible.
         auto q = std::make_unique<Quad>(1, 1);
         q->setVisible(false);
         s.stage.addChild(std::move(q));
     }, false},
    {"remove child", [](Scene& s) { s.stage.removeChild(s.quad); }, true},
    {"reorder", [](Scene& s) { s.stage.setChildIndex(s.quad, 3); }, true},
    {"clip", [](Scene& s) { s.stage.setClipRect(Rect{0, 0, 50, 50}); }, true},
    {"stage colour", [](Scene& s) { s.stage.setColor(0x123456); }, true},
    {"stage size", [](Scene& s) { s.stage.setStageSize(300, 200); }, true},
    {"owned mask moves", [](Scene& s) { s.maskOfQuad->setX(2); }, true},
    {"mask removed", [](Scene& s) { s.quad->clearMask(); }, true},
    {"inside a hidden branch", [](Scene& s) { s.hiddenQuad->setX(5); }, false},
    {"hidden object", [](Scene& s) {
         // Hiding is itself a visible change, so the flag is lowered again before the colour is
         // set; what remains is the effect of changing an object that is already hidden.
         s.quad->setVisible(false);
         s.stage.redrawn();
         s.quad->setColor(0x0000FF);
     }, false},
    {"off the stage", [](Scene& s) { s.offStage.setX(4); }, false},
    {"touchability", [](Scene& s) { s.quad->setTouchable(false); }, false},
    {"name", [](Scene& s) { s.quad->setName("q"); }, false},
    // Shared things cannot tell where they show: every stage draws again.
    {"filter setting", [](Scene& s) { s.glow->setBlur(3); }, true},
    {"texture content", [](Scene& s) { s.picture->updatePixels(std::vector<uint8_t>(64, 255)); }, true},
    {"render texture", [](Scene& s) {
         // Nothing in the scene shows this render texture, yet drawing into it must raise the
         // flag, since the stage is not told where it is used.
         RenderTexture rt(8, 8);
         rt.draw(s.offStage);
     }, true},
    {"font arrives", [](Scene& s) {
         (void)s;
         // The scene's text asks for this font by name. The case does not touch the scene at all;
         // the news has to reach the stage through the shared registry.
         FontRegistry::instance().registerFont(okey_test::makeTestFont("RedrawMono"), "RedrawMono");
     }, true},
};

// GoogleTest does not accept spaces or hyphens in a parameter's name, so they become underscores:
// "nine-slice grid" turns into "nine_slice_grid". Case names must still differ after that, as
// duplicates are rejected.
INSTANTIATE_TEST_SUITE_P(Changes, StageRedraw, ::testing::ValuesIn(CASES), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

// The instantiated cases run under the prefix "Changes/", so this plain test can use the same
// suite name without clashing with their fixture.
TEST(StageRedraw, TextWaitingForItsFontIsLaidOutWhenTheFontArrives) {
    // Makes sure that the font is missing when the text is created, whatever ran before.
    FontRegistry::instance().unregisterFont("LateMono");
    Stage stage(200, 100);
    auto* text = stage.addChild(std::make_unique<TextField>(0, 0, "abc", "LateMono", 20));
    text->setAutoSize(TextAutoSize::Both);
    EXPECT_EQ(text->width(), 0);  // laid out without its font
    // Lowers the flag raised by adding the text, so that the check below can be met only by the
    // font's arrival.
    stage.redrawn();
    FontRegistry::instance().registerFont(okey_test::makeTestFont("LateMono"), "LateMono");
    EXPECT_TRUE(stage.requiresRedraw());
    EXPECT_EQ(text->glyphs().size(), 3u);
    // Three glyphs with an advance of 10: the box, which was empty, has grown to the text once the
    // font is there.
    EXPECT_FLOAT_EQ(text->width(), 30);
    FontRegistry::instance().unregisterFont("LateMono");
}

}  // namespace
