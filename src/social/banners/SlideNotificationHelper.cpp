/*
 * Queues picture banners and plays them one at a time on the pop-up manager's top layer. A request
 * builds its banner at once, parks it in waiting_ and appends a slide-in and a slide-out tween to
 * one shared sequence. When the slide-in starts, the banner passes from waiting_ to the layer and
 * shown_ refers to it; when the slide-out completes, it is removed. The tween callbacks use the
 * helper, so the destructor kills the sequence first.
 */
#include "social/banners/SlideNotificationHelper.h"

#include <stdexcept>

#include "link/rest/URLPool.h"
#include "platform/core/Logger.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Timeline.h"
#include "platform/anim/Tween.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/PopUpManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
SlideNotificationHelper* g_instance = nullptr;
std::unique_ptr<SlideNotificationHelper> g_owned;

float W() { return static_cast<float>(StaticPool::STAGE_WIDTH); }
float H() { return static_cast<float>(StaticPool::STAGE_HEIGHT); }
float hiddenX() { return -0.6f * W(); }
}  // namespace

SlideNotificationHelper& SlideNotificationHelper::getInstance() {
    // The constructor sets g_instance itself, so an instance made elsewhere is returned here too
    // and g_owned is then left alone.
    if (!g_instance) g_owned = std::make_unique<SlideNotificationHelper>();
    return *g_instance;
}

bool SlideNotificationHelper::hasInstance() { return g_instance != nullptr; }

SlideNotificationHelper::SlideNotificationHelper() {
    if (g_instance) throw std::logic_error("call getInstance");
    g_instance = this;
}

SlideNotificationHelper::~SlideNotificationHelper() {
    sequenceHandle_.kill();
    if (auto* b = shown_.get()) b->removeFromParent();
    if (g_instance == this) g_instance = nullptr;
}

void SlideNotificationHelper::showAchievement(const std::string& icon, const std::string&) {
    const float hr = static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);
    auto banner = std::make_unique<plat::ui::LayoutGroup>();
    banner->setName("achievementBanner");
    auto column = std::make_shared<plat::ui::VerticalLayout>();
    column->setGap(20 * hr);
    banner->setLayout(column);
    // A banner is a notice, never in the way of the screen beneath.
    banner->setTouchable(false);
    auto picture = std::make_unique<plat::ui::ImageLoader>();
    picture->setName("iconImageLoader");
    // On a 1920 by 1080 stage this is min(324, 960) = 324 wide and 324 high. The width cap of half
    // a stage (960) is less than the 0.6 stage widths (1152) the banner starts left of the edge,
    // so the picture begins wholly out of sight.
    picture->setSize(std::min(0.3f * H(), 0.5f * W()), 0.3f * H());
    picture->setMaxWidth(0.5f * W());
    if (auto url = URLPool::parseMediaUrl(std::optional<std::string>(icon))) picture->setSource(*url);
    banner->addChild(std::move(picture));
    banner->setPosition(hiddenX(), 50 * hr);
    plat::ui::LayoutGroup* raw = banner.get();
    // The tweens hold weak links: a banner released early (no layer to show
    // it on, or its layer taken down) is never touched again.
    const plat::DisplayRef<plat::ui::LayoutGroup> ref(raw);
    waiting_.push_back(std::move(banner));

    // A run still going takes the new banner at its end; a finished one is replaced. Each banner
    // takes 0.5 + 6 + 1 = 7.5 s, so the third of three asked for together starts at 15 s.
    if (!sequence_ || sequence_->finished()) {
        sequence_ = plat::Juggler::main().sequence();
        sequence_->setOpenEnded(true);
        sequenceHandle_ = plat::ScopedAnim(sequence_->handle());
    }
    const float wr = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    auto setX = [ref](float x) {
        if (auto* b = ref.get()) b->setX(x);
    };
    auto in = plat::Tween::create(SLIDE_IN_SECONDS);
    in->target(*raw).fromTo("x", setX, hiddenX(), 50 * wr);
    // slideIn compares raw with the waiting banners and uses it only once found there.
    in->onStart([this, raw] { slideIn(raw); });
    auto out = plat::Tween::create(SLIDE_OUT_SECONDS);
    out->target(*raw).fromTo("x", setX, 50 * wr, hiddenX());
    out->setDelay(STAY_SECONDS);
    out->onComplete([this, ref] {
        auto* b = ref.get();
        if (!b) return;
        if (shown_.get() == b) shown_.reset();
        b->removeFromParent();
    });
    sequence_->append(in).append(out);
}

void SlideNotificationHelper::slideIn(plat::ui::LayoutGroup* banner) {
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (it->get() != banner) continue;
        // Taken out of the queue before the layer is looked up, so a banner with nowhere to go is
        // freed on return and no longer counted as waiting.
        std::unique_ptr<plat::ui::LayoutGroup> owned = std::move(*it);
        waiting_.erase(it);
        plat::DisplayObjectContainer* layer = plat::ui::PopUpManager::instance().topLayer();
        if (!layer) {
            // Nowhere to show it: its slide-in and slide-out go before the
            // banner does, so the queue moves straight on to the next one.
            plat::Logger::info("achievement banner: no layer to show it on; skipped");
            plat::Tween::killTweensOf(banner);
            return;
        }
        shown_ = layer->addChild(std::move(owned));
        ShellServices::playEffect(SOUND);
        return;
    }
}

}  // namespace okey
