/*
 * Builds each toast off the stage, fades it in, and tears it down through finishCurrent(), the
 * common end for finished, replaced and hidden toasts. show() keeps the new box in pendingBox_;
 * when the fade tween starts, start() hands that box to the stage, while box_ refers to it
 * throughout. A finite toast fades back out by itself; a held one waits for hideIndicator() or the
 * next toast. The key of a held toast lets a repeated request keep the box on screen instead of
 * rebuilding it.
 */
#include "shell/toast/Toast.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/anim/Juggler.h"
#include "platform/core/Runtime.h"
#include "platform/display/FragmentFilter.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/ui/LinearLayout.h"
#include "shell/Log.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
Toast* liveInstance = nullptr;

constexpr uint32_t ERROR_BG = 0xBD362F;
constexpr uint32_t WARNING_BG = 0xF89406;
constexpr uint32_t INFO_BG = 0x3276B1;
// Nine-slice centre of the callout background: the 4 by 5 area at (14, 13) stretches with the box
// while the corners keep their size.
const plat::Rect BACKGROUND_GRID{14, 13, 4, 5};

// Tweens the alpha of a display object, guarded by its life.
plat::Tween& animateAlpha(plat::Tween& tween, plat::DisplayObject& object, float to) {
    return tween.target(object).animate(
        "alpha", [&object] { return object.alpha(); }, [&object](float a) { object.setAlpha(a); }, to);
}

// The separator keeps neighbouring fields from running together, so "ab" + "c" differs from "a" +
// "bc". The caller fills in the defaults first, so an explicit colour equal to the global one
// gives the same key.
std::string keyOf(const std::string& message, const std::string& location, float offsetY, uint32_t bg, uint32_t text,
                  const std::string& font, const std::string& label) {
    return message + '\x1f' + location + '\x1f' + std::to_string(offsetY) + '\x1f' + std::to_string(bg) + '\x1f' +
           std::to_string(text) + '\x1f' + font + '\x1f' + label;
}

// Keeps no handle to the tween, so a toast that follows at once cannot cut this fade short. The
// ref covers an object that is destroyed before the fade ends.
void fadeOutAndRemove(plat::DisplayObject& object, double seconds) {
    plat::DisplayRef<plat::DisplayObject> ref(&object);
    animateAlpha(*plat::Juggler::main().tween(seconds), object, 0)
        .onComplete([ref] {
            if (auto* o = ref.get()) o->removeFromParent();
        });
}
}  // namespace

Toast& Toast::getInstance() {
    if (!liveInstance) new Toast();  // registers itself; lives for the whole run
    return *liveInstance;
}

Toast::Toast() {
    // Checked before registering, so a refused second instance leaves the first one in place.
    if (liveInstance) throw std::logic_error("call getInstance method");
    liveInstance = this;
    // A size set beforehand is kept; only 0 or less takes the default.
    if (globalTextSize <= 0) globalTextSize = static_cast<float>(0.8 * StaticPool::DESCRIBE_FONT_SIZE);
}

Toast::~Toast() {
    // The tweens and the resize connection capture this, so they must end before the members go.
    finishCurrent();
    if (liveInstance == this) liveInstance = nullptr;
}

void Toast::error(std::string message, double duration, std::optional<std::string> showLocation, float offsetY,
                  std::optional<uint32_t> bgColor, std::optional<uint32_t> textColor,
                  std::optional<std::string> textFont) {
    // A missing background takes the kind's colour here, so globalBgColor applies only to direct
    // show() calls. The text colour stays empty and is resolved in show().
    show(std::move(message), duration, std::move(showLocation), offsetY, bgColor.value_or(ERROR_BG), textColor,
         std::move(textFont), "error");
}

void Toast::warning(std::string message, double duration, std::optional<std::string> showLocation, float offsetY,
                    std::optional<uint32_t> bgColor, std::optional<uint32_t> textColor,
                    std::optional<std::string> textFont) {
    show(std::move(message), duration, std::move(showLocation), offsetY, bgColor.value_or(WARNING_BG), textColor,
         std::move(textFont), "warning");
}

void Toast::info(std::string message, double duration, std::optional<std::string> showLocation, float offsetY,
                 std::optional<uint32_t> bgColor, std::optional<uint32_t> textColor,
                 std::optional<std::string> textFont) {
    show(std::move(message), duration, std::move(showLocation), offsetY, bgColor.value_or(INFO_BG), textColor,
         std::move(textFont), "info");
}

void Toast::indicator(std::string message, double duration, std::optional<std::string> showLocation,
                      float offsetY, std::optional<uint32_t> bgColor, std::optional<uint32_t> textColor,
                      std::optional<std::string> textFont) {
    // The label is what makes start() add the overlay. With the default duration of 0 the box
    // fades in and straight out again; a lasting wait needs INFINITE_DURATION.
    show(std::move(message), duration, std::move(showLocation), offsetY, bgColor.value_or(INFO_BG), textColor,
         std::move(textFont), "indicator");
}

void Toast::show(std::string message, double duration, std::optional<std::string> showLocation, float offsetY,
                 std::optional<uint32_t> bgColor, std::optional<uint32_t> textColor,
                 std::optional<std::string> textFont, std::optional<std::string> label) {
    // Negative infinity does not hold: it falls to the finite branch below, with a hold of 0.
    const bool held = std::isinf(duration) && duration > 0;
    // Must be computed before the message is moved into the text field. Finite toasts get an empty
    // key, so they are rebuilt each time.
    const std::string key = held ? keyOf(message, showLocation.value_or(globalShowLocation), offsetY,
                                         bgColor.value_or(globalBgColor), textColor.value_or(globalTextColor),
                                         textFont.value_or(globalTextFont), label.value_or(""))
                                 : std::string();
    if (held && keepIfSame(key)) return;
    // The old toast goes even when there is no running loop to show the new one.
    finishCurrent();
    if (!plat::Runtime::hasCurrent()) {
        Log::showWarning("toast without a running loop");
        return;
    }

    const float sw = static_cast<float>(StaticPool::STAGE_WIDTH);
    const float wr = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    const uint32_t bg = bgColor.value_or(globalBgColor);

    auto text = std::make_unique<plat::TextField>(0.75f * sw, 0, std::move(message), textFont.value_or(globalTextFont),
                                                  globalTextSize, textColor.value_or(globalTextColor));
    text->setWordWrap(true);
    text->setAutoSize(plat::TextAutoSize::Vertical);
    text->setHAlign(plat::HAlign::Center);
    text->setVAlign(plat::VAlign::Center);
    text->setTouchable(false);

    auto box = std::make_unique<plat::ui::LayoutGroup>();
    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    layout->setPadding(20 * wr);
    layout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    layout->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    box->setLayout(std::move(layout));
    box->setExplicitWidth(0.85f * sw);
    box->setName(label.value_or(""));
    box->setTouchable(false);
    if (auto texture = ShellServices::texture("callout-background")) {
        auto background = std::make_unique<plat::Image>(std::move(texture));
        background->setScale9Grid(BACKGROUND_GRID);
        background->setColor(bg);
        background->setFilter(std::make_shared<plat::GlowFilter>(glowColorFor(bg), 1.0f, 3.0f, 0.3f));
        box->setBackgroundSkin(std::move(background));
    }
    box->addChild(std::move(text));
    box->setAlpha(0);

    location_ = showLocation.value_or(globalShowLocation);
    if (location_ != LOCATION_TOP && location_ != LOCATION_MIDDLE && location_ != LOCATION_BOTTOM) {
        Log::showWarning("unknown toast location", location_);
        location_ = std::string(LOCATION_BOTTOM);
    }
    offsetY_ = offsetY;
    isIndicator_ = label && *label == "indicator";

    // The anchor follows the size: a top toast grows downwards, a bottom one upwards.
    plat::ui::LayoutGroup* raw = box.get();
    resized_ = raw->resized.add([this] { placeBox(); });
    pendingBox_ = std::move(box);
    box_ = raw;
    // The pivot depends on the measured size, so the box is laid out and placed before it can
    // appear. placeBox() finds the box through box_, which therefore has to be set first.
    raw->validate();
    placeBox();

    auto tween = plat::Juggler::main().tween(fadeDuration, plat::Ease::ExpoInOut);
    // The box joins the stage only when the tween starts, so a toast replaced before then is never
    // seen.
    animateAlpha(*tween, *raw, 1).onStart([this] { start(); });
    held_ = held;
    shownKey_ = key;
    if (!held_) {
        // The fade-out mirrors the fade-in, after the hold at full opacity.
        const double hold = (std::isfinite(duration) && duration > 0) ? duration / 1000.0 : 0.0;
        // Two runs, the second reversed, with the hold between them: 3000 ms and a fadeDuration of
        // 0.5 give 0.5 s in, 3 s held and 0.5 s out.
        tween->setRepeatCount(2).setReverse(true).setRepeatDelay(hold).onComplete([this] { finishCurrent(); });
    }
    fade_ = plat::ScopedAnim(tween->handle());
}

bool Toast::keepIfSame(const std::string& key) {
    plat::ui::LayoutGroup* box = box_.get();
    // fadeOut() leaves shownKey_ set until finishCurrent() clears it, so a toast that is already
    // being hidden still matches and can be brought back.
    if (!box || shownKey_ != key) return false;
    held_ = true;
    if (pendingBox_) return true;  // not on the stage yet: its fade-in is still to come
    // Back to full opacity from wherever a hide had taken it, and held there.
    fade_.kill();
    // Only the missing part of the fade is played: at alpha 0.4 with a fadeDuration of 0.5 it
    // takes 0.3 s.
    const double seconds = fadeDuration * (1.0 - std::clamp(static_cast<double>(box->alpha()), 0.0, 1.0));
    auto tween = plat::Juggler::main().tween(seconds, plat::Ease::ExpoInOut);
    animateAlpha(*tween, *box, 1);
    fade_ = plat::ScopedAnim(tween->handle());
    return true;
}

void Toast::hideIndicator() {
    if (!holding()) return;
    // Cleared before the fade, so a second call returns at the top and does not restart it.
    held_ = false;
    // Not on the stage yet (shown in this very frame): it never appears.
    if (pendingBox_) {
        finishCurrent();
        return;
    }
    fadeOut();
}

void Toast::fadeOut() {
    plat::ui::LayoutGroup* box = box_.get();
    // Without a running loop no tween can play, so the toast is removed at once.
    if (!box || !plat::Runtime::hasCurrent()) {
        finishCurrent();
        return;
    }
    fade_.kill();
    // From wherever the fade-in has got to, at the same pace.
    const double seconds = fadeDuration * std::clamp(static_cast<double>(box->alpha()), 0.0, 1.0);
    // At alpha 0.4 and a fadeDuration of 0.5 this lasts 0.2 s. The overlay stays up meanwhile;
    // finishCurrent() starts its own fade afterwards.
    auto tween = plat::Juggler::main().tween(seconds, plat::Ease::ExpoInOut);
    animateAlpha(*tween, *box, 0).onComplete([this] { finishCurrent(); });
    fade_ = plat::ScopedAnim(tween->handle());
}

void Toast::start() {
    if (!pendingBox_) return;
    plat::DisplayObjectContainer* stage = ShellServices::stage();
    if (!stage) {
        Log::showWarning("toast without a stage");
        return;
    }
    // Added before the box so that it lies beneath it and dims only what was already on the stage.
    if (isIndicator_) {
        auto overlay = std::make_unique<AlphaQuad>(static_cast<float>(StaticPool::STAGE_WIDTH),
                                                   static_cast<float>(StaticPool::STAGE_HEIGHT), globalOverlayColor, 0);
        AlphaQuad* o = stage->addChild(std::move(overlay));
        overlay_ = o;
        auto tween = plat::Juggler::main().tween(OVERLAY_FADE_IN);
        animateAlpha(*tween, *o, globalOverlayAlpha);
        overlayFade_ = plat::ScopedAnim(tween->handle());
    }
    // Ownership passes to the stage. From here pendingBox_ is null, which is how keepIfSame() and
    // hideIndicator() tell a shown toast from a waiting one.
    stage->addChild(std::move(pendingBox_));
}

void Toast::placeBox() {
    plat::ui::LayoutGroup* box = box_.get();
    if (!box) return;
    const float w = box->actualWidth(), h = box->actualHeight();
    const float hr = static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);
    const float sh = static_cast<float>(StaticPool::STAGE_HEIGHT);
    box->setPivotX(w / 2);
    box->setX(static_cast<float>(StaticPool::STAGE_WIDTH) / 2);
    // The shared and the per-toast offsets add up, and positive values move the box down at every
    // location. With a height ratio of 1, a stage height of 1000 and a shift of 0, a bottom toast
    // has its lower edge at 950.
    const float shift = globalOffsetY + offsetY_;
    if (location_ == LOCATION_TOP) {
        box->setPivotY(0);
        box->setY(50 * hr + shift);
    } else if (location_ == LOCATION_MIDDLE) {
        box->setPivotY(h / 2);
        box->setY(sh / 2 + shift);
    } else {
        box->setPivotY(h);
        box->setY(sh - 50 * hr + shift);
    }
}

// Can be called repeatedly and with nothing shown; each part is skipped or reset when absent.
void Toast::finishCurrent() {
    held_ = false;
    shownKey_.clear();
    fade_.kill();
    resized_.disconnect();
    overlayFade_.kill();
    if (AlphaQuad* o = overlay_.get()) {
        if (plat::Runtime::hasCurrent())
            fadeOutAndRemove(*o, OVERLAY_FADE_OUT);
        else
            o->removeFromParent();
    }
    overlay_.reset();
    // A box that never reached the stage is destroyed here; one already shown belongs to its
    // parent and is handled below.
    pendingBox_.reset();
    if (auto* b = box_.get()) {
        // Leaves the screen now but is released later, because this can run inside a callback of
        // the tween that animates the box.
        if (b->parent()) plat::ui::releaseLater(b->detach());
    }
    box_.reset();
}

}  // namespace okey
