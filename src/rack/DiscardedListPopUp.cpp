/*
 * Builds a modal panel that slides in, shows one list of tiles and slides out again. The data is
 * injected first and only stored; initialize then builds the children, starts the slide-in and
 * fills the list, and later injections refill that list directly. The button leads to close, whose
 * tween hands the pop-up back to the manager when it ends. Both slides share one animation handle,
 * and disposal drops it together with the button's connection, since their callbacks hold a raw
 * pointer to the pop-up.
 */
#include "rack/DiscardedListPopUp.h"

#include <any>

#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/assets/AssetManager.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/List.h"
#include "platform/ui/ListCollection.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/TiledRowsLayout.h"
#include "rack/OkeyBlockRenderer.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"

namespace okey {

namespace {
// Layout in design units, by the width ratio.
constexpr float PADDING_SIDE = 80;
constexpr float PADDING_TOP = 60;
constexpr float PADDING_BOTTOM = 50;
constexpr float GAP = 24;
// Only reserved when the list's height is worked out; the label itself is not given this height.
constexpr float TITLE_HEIGHT = 70;
constexpr float BUTTONS_HEIGHT = 110;
constexpr float TILE_WIDTH = 88;
constexpr float TILE_HEIGHT = 124;
constexpr float TILE_GAP = 12;
// The art's fixed borders when it is stretched.
constexpr float BORDER_X = 80;
constexpr float BORDER_Y = 60;

const TextEntry TITLE{"ATILAN TAŞLAR", "DISCARDED TILES"};

float ratio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float stageWidth() { return static_cast<float>(StaticPool::STAGE_WIDTH); }
}  // namespace

// The manager takes ownership, so the returned pointer must not be used once the pop-up has
// closed.
DiscardedListPopUp* DiscardedListPopUp::open(const nlohmann::json& reply, OkeyFace okey) {
    auto popUp = std::make_unique<DiscardedListPopUp>(okey);
    // The nested braces build a JSON object with the single key that entriesOf looks up, not an
    // array.
    popUp->setInjectedData({{"discardedBlocks", reply}});
    return plat::ui::PopUpManager::instance().addPopUp(std::move(popUp), true, true);
}

std::vector<nlohmann::json> DiscardedListPopUp::entriesOf(const nlohmann::json& injected) {
    std::vector<nlohmann::json> entries;
    if (!injected.is_object()) return entries;
    auto it = injected.find("discardedBlocks");
    // A missing or null list is a normal empty result and stays silent; another type, such as a
    // number, is logged and also gives no entries.
    if (it == injected.end() || it->is_null()) return entries;
    if (!it->is_array()) {
        plat::Logger::warning("DiscardedListPopUp: the discarded tiles are no list");
        return entries;
    }
    entries.assign(it->begin(), it->end());
    return entries;
}

DiscardedListPopUp::DiscardedListPopUp(OkeyFace okey) : okey_(okey) {
    setName("DiscardedListPopUp");
    setSize(DESIGN_WIDTH * ratio(), DESIGN_HEIGHT * ratio());
}

DiscardedListPopUp::~DiscardedListPopUp() = default;

void DiscardedListPopUp::initialize() {
    const float r = ratio();
    if (auto texture = StaticPool::am().getTexture("bg_popup")) {
        auto background = std::make_unique<plat::Image>(texture);
        const float w = background->width(), h = background->height();
        // The stretchable centre must have a positive size: art of 200 by 150 leaves 40 by 30
        // between the borders, while art no larger than 160 by 120 is stretched as a whole.
        if (w > 2 * BORDER_X && h > 2 * BORDER_Y)
            background->setScale9Grid(plat::Rect{BORDER_X, BORDER_Y, w - 2 * BORDER_X, h - 2 * BORDER_Y});
        setBackgroundSkin(std::move(background));
    } else {
        plat::Logger::warning("DiscardedListPopUp: no art bg_popup");
    }

    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    layout->setPadding({PADDING_TOP * r, PADDING_SIDE * r, PADDING_BOTTOM * r, PADDING_SIDE * r});
    layout->setGap(GAP * r);
    layout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    setLayout(std::move(layout));

    const float innerWidth = (DESIGN_WIDTH - 2 * PADDING_SIDE) * r;
    auto title = std::make_unique<plat::ui::Label>(TITLE.text());
    title->setName("titleLabel");
    title->setFontName("ChunkFive2");
    title->setFontSize(static_cast<float>(0.85 * StaticPool::DEFAULT_FONT_SIZE));
    title->setFontColor(0xFFFFFF);
    title->setTouchable(false);
    titleLabel_ = addChild(std::move(title));

    auto list = std::make_unique<plat::ui::List>();
    list->setName("blockList");
    list->setSelectable(false);
    // What remains of the 900 design units after the paddings, title, buttons and two gaps: 900 -
    // 60 - 50 - 70 - 110 - 48 = 562. With an inner width of 1340 that shows 13 tiles in a row and
    // four full rows.
    const float listHeight =
        (DESIGN_HEIGHT - PADDING_TOP - PADDING_BOTTOM - TITLE_HEIGHT - BUTTONS_HEIGHT - 2 * GAP) * r;
    list->setSize(innerWidth, listHeight);
    auto rows = std::make_shared<plat::ui::TiledRowsLayout>();
    rows->setGap(TILE_GAP * r);
    rows->setTileWidth(TILE_WIDTH * r);
    rows->setTileHeight(TILE_HEIGHT * r);
    rows->setHorizontalAlign(plat::ui::HorizontalAlign::Left);
    list->setLayout(std::move(rows));
    // Copied so that the factory, which the list keeps and calls later, does not depend on the
    // pop-up's own fields.
    const OkeyFace okey = okey_;
    list->setItemRendererFactory([okey, r] {
        auto renderer = std::make_unique<OkeyBlockRenderer>(okey);
        renderer->setSize(TILE_WIDTH * r, TILE_HEIGHT * r);
        return std::unique_ptr<plat::DisplayObject>(std::move(renderer));
    });
    blockList_ = addChild(std::move(list));

    auto buttons = std::make_unique<plat::ui::LayoutGroup>();
    buttons->setName("buttonsGroup");
    auto buttonsLayout = std::make_shared<plat::ui::HorizontalLayout>();
    buttonsLayout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    buttonsLayout->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    buttons->setLayout(std::move(buttonsLayout));
    buttons->setSize(innerWidth, BUTTONS_HEIGHT * r);
    buttonsGroup_ = addChild(std::move(buttons));

    auto button = std::make_unique<DefaultButton>();
    button->setName("actionButton");
    button->setLabel(LanguageSelector::COMMONS.BUTTONS.OK.text());
    actionButton_ = buttonsGroup_->addChild(std::move(button));
    connections_ += actionButton_->triggered.add([this] { close(); });

    // Slide in from the left, ending centred for the design width.
    const float from = -stageWidth();
    // With a stage width of 1920 and a ratio of 1, the pop-up travels from -1920 to 210.
    const float to = (stageWidth() - DESIGN_WIDTH * r) / 2;
    setX(from);
    setAlpha(0);
    auto tween = plat::Juggler::main().tween(SLIDE_IN_SECONDS);
    tween->target(*this);
    tween->fromTo("x", [this](float x) { setX(x); }, from, to);
    tween->fromTo("alpha", [this](float a) { setAlpha(a); }, 0, 1);
    slide_ = plat::ScopedAnim(tween->handle());

    // Needs blockList_, so it comes after the children are built; it picks up data injected before
    // that.
    showEntries();
}

void DiscardedListPopUp::setInjectedData(nlohmann::json data) {
    // The base class stores the data first because showEntries reads it back through injectedData.
    LayoutGroupInject::setInjectedData(std::move(data));
    if (blockList_ && !isDisposed()) showEntries();
}

void DiscardedListPopUp::showEntries() {
    std::vector<std::any> items;
    // Each item is a JSON value wrapped in std::any, so a renderer has to unwrap that exact type.
    for (auto& entry : entriesOf(injectedData())) items.emplace_back(std::move(entry));
    blockList_->setDataProvider(std::make_shared<plat::ui::ListCollection>(std::move(items)));
}

void DiscardedListPopUp::close() {
    // The flag is never reset, so a second press during the slide-out does nothing and a closed
    // pop-up cannot be reused.
    if (closing_ || isDisposed()) return;
    closing_ = true;
    const float from = (stageWidth() - width()) / 2;
    auto tween = plat::Juggler::main().tween(SLIDE_OUT_SECONDS);
    tween->target(*this);
    tween->fromTo("x", [this](float x) { setX(x); }, from, -stageWidth());
    tween->onComplete([this] {
        auto& manager = plat::ui::PopUpManager::instance();
        if (manager.isPopUp(this)) manager.removePopUp(this);
        else if (parent()) {
            // Added by hand rather than as a pop-up: free it all the same,
            // once the tween that calls this is done with it.
            plat::DisplayRef<DiscardedListPopUp> self(this);
            // The deferred call holds a weak link, as the pop-up may already be gone when it runs.
            plat::Runtime::current().defer([self] {
                if (auto* p = self.get()) {
                    p->dispose();
                    p->removeFromParent();
                }
            });
        }
    });
    // Replaces the slide-in's handle, so that an unfinished slide-in does not go on setting x
    // against this tween.
    slide_ = plat::ScopedAnim(tween->handle());
}

void DiscardedListPopUp::onDispose() {
    // The tween and the connection go before the base class is disposed, so neither can call into
    // a pop-up that is being taken down.
    slide_ = {};
    connections_.clear();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
