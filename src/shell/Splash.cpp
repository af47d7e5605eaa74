/*
 * Draws the start-up picture with a loading text over it and animates the text's dots through a
 * timeout that each step sets again. The stage owns the display objects once they are added; this
 * object keeps references to them and the timer, and its destructor ends both. Sizes are read from
 * StaticPool once, in the constructor, so the metrics have to be fixed before.
 */
#include "shell/Splash.h"

#include "platform/core/Runtime.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "shell/EmbedPool.h"
#include "shell/StaticPool.h"

namespace okey {

Splash::Splash(plat::DisplayObjectContainer& stage) {
    auto box = std::make_unique<plat::Sprite>();
    box->setName("splash");
    if (auto picture = EmbedPool::SPLASH_SCREEN_IMAGE()) {
        auto image = std::make_unique<plat::Image>(picture);
        image->setWidth(static_cast<float>(StaticPool::STAGE_WIDTH));
        image->setHeight(static_cast<float>(StaticPool::STAGE_HEIGHT));
        box->addChild(std::move(image));
    }
    // At the 640 x 360 preset the font size is 2 * 12 = 24 and the corner lies at (384, 162).
    auto text = std::make_unique<plat::TextField>(0.0f, 0.0f, TEXT, EmbedPool::SPLASH_FONT,
                                                  static_cast<float>(2 * StaticPool::DEFAULT_FONT_SIZE), 0xFFFFFF);
    text->setBold(true);
    text->setHAlign(plat::HAlign::Left);
    text->setVAlign(plat::VAlign::Top);
    text->setWordWrap(false);
    text->setAutoSize(plat::TextAutoSize::Both);  // grows to the right from its corner
    text->setPosition(static_cast<float>(0.6 * StaticPool::STAGE_WIDTH), static_cast<float>(0.45 * StaticPool::STAGE_HEIGHT));
    text_ = box->addChild(std::move(text));
    container_ = stage.addChild(std::move(box));
    auto& scheduler = plat::Runtime::current().scheduler();
    timer_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(STEP_MS, [this] { step(); }));
}

Splash::~Splash() {
    // The callback captures a bare this, so it must not run once the object is gone.
    timer_.cancel();
    if (auto* box = container_.get())
        if (auto* parent = box->parent()) parent->removeChild(box);
}

void Splash::step() {
    // Runs 1, 2, 3, 0 and round again; at 0 the text stands without dots.
    dots_ = (dots_ + 1) % 4;
    if (auto* t = text_.get()) t->setText(TEXT + std::string(static_cast<std::size_t>(dots_), '.'));
    auto& scheduler = plat::Runtime::current().scheduler();
    timer_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(STEP_MS, [this] { step(); }));
}

}  // namespace okey
