/*
 * Assembles callouts from tinted theme textures and installs that assembly as the global factory.
 * The rim is not drawn as a line: a light panel fills the background, and a dark panel on top
 * leaves a narrow border of it showing. If a texture is missing, the piece is left out and a
 * warning logged, while the callout is still made. Sizes are read from StaticPool's ratios as a
 * callout is built, so one that already exists keeps the sizes it was made with.
 */
#include "shell/controls/StyleHelper.h"

#include "platform/anim/Juggler.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/core/Runtime.h"
#include "platform/display/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LinearLayout.h"
#include "shell/Log.h"
#include "shell/StaticPool.h"

namespace okey {

namespace {
const plat::Rect THEME_GRID{11, 11, 11, 11};
constexpr float ARROW_WIDTH = 48;  // design units, by the width ratio

// The callout textures come from the compiled-in theme, so callouts look
// right before (and whatever) the asset folder loads.
std::shared_ptr<plat::Texture> theme(const char* name) {
    auto atlas = plat::EmbeddedAssets::themeAtlas();
    auto t = atlas ? atlas->getTexture(name) : nullptr;
    if (!t) Log::showWarning("missing theme texture", name);
    return t;
}

std::unique_ptr<plat::Image> panel(uint32_t tint) {
    auto t = theme("callout-background");
    if (!t) return nullptr;
    auto image = std::make_unique<plat::Image>(std::move(t));
    // The grid keeps the corners of the picture unstretched when the panel takes on the size of
    // its content.
    image->setScale9Grid(THEME_GRID);
    image->setColor(tint);
    return image;
}

std::unique_ptr<plat::Image> arrow(const char* name) {
    auto t = theme(name);
    if (!t) return nullptr;
    auto image = std::make_unique<plat::Image>(std::move(t));
    image->setColor(StyleHelper::RIM_COLOR);
    const float w = image->width();
    // One factor for both axes keeps the arrow's proportions: a texture 96 wide at a width ratio
    // of 0.5 is scaled by 48 * 0.5 / 96 = 0.25. The test avoids a division by zero.
    if (w > 0) image->setScale(ARROW_WIDTH * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO) / w);
    return image;
}
}  // namespace

std::unique_ptr<plat::ui::Callout> StyleHelper::makeCallout() {
    const float wr = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    const float hr = static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);
    auto callout = std::make_unique<plat::ui::Callout>();
    callout->setPadding(plat::ui::Padding{35 * wr, 35 * wr, 15 * wr, 35 * wr});
    callout->setMaxWidth(0.5f * static_cast<float>(StaticPool::STAGE_WIDTH));

    auto background = std::make_unique<plat::ui::LayoutGroup>();
    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    // This padding is the thickness of the rim: the dark panel added below fills only what lies
    // inside it.
    layout->setPadding(5 * wr);
    background->setLayout(std::move(layout));
    if (auto rim = panel(RIM_COLOR)) background->setBackgroundSkin(std::move(rim));
    if (auto inner = panel(PANEL_COLOR)) {
        inner->setPixelSnapping(true);
        // Both percentages are needed for the dark panel to follow the background's size;
        // otherwise it would keep the size of its texture.
        auto fill = std::make_shared<plat::ui::PercentLayoutData>();
        fill->setPercentWidth(100);
        fill->setPercentHeight(100);
        plat::ui::setLayoutData(*inner, std::move(fill));
        background->addChild(std::move(inner));
    }
    callout->setBackgroundSkin(std::move(background));

    callout->setTopArrowSkin(arrow("callout-arrow-up"));
    callout->setRightArrowSkin(arrow("callout-arrow-right"));
    callout->setLeftArrowSkin(arrow("callout-arrow-left"));
    callout->setBottomArrowSkin(arrow("callout-arrow-down"));
    // The negative gap draws the arrows in over the panel's edge by 5 design units, the same
    // figure as the rim's thickness, so that arrow and rim, which share a tint, join without a
    // seam.
    callout->setArrowGaps(-5 * hr);

    // Fades in each time it is shown; the tween dies with the callout.
    plat::ui::Callout* raw = callout.get();
    // A bare pointer will do here, since the signal is a member of the callout it points to.
    raw->addedToStage.add([raw] {
        // Without a runtime there is no juggler to run the fade, so the callout must keep its
        // alpha instead of being left invisible.
        if (!plat::Runtime::hasCurrent()) return;
        // Reset on each showing; otherwise a callout shown again would already stand at 1 and have
        // nothing to fade.
        raw->setAlpha(0);
        plat::Juggler::main()
            .tween(FADE_IN)
            ->target(*raw)
            .animate(
                "alpha", [raw] { return raw->alpha(); }, [raw](float a) { raw->setAlpha(a); }, 1);
    });
    return callout;
}

// Replaces the factory for the whole application; each call of it builds a separate callout.
void StyleHelper::setStyles() { plat::ui::Callout::calloutFactory() = [] { return makeCallout(); }; }

}  // namespace okey
