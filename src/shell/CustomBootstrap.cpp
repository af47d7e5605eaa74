/*
 * Builds the shell in a fixed order: error handler, screen metrics, display layer, splash, pop-ups
 * and shared stage, then Main. The later steps read the sizes and the stage that the earlier ones
 * set. The stage owns the layer and the layer owns Main; this object keeps references to both.
 * After that it only passes on pause and resume.
 */
#include "shell/CustomBootstrap.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/ui/PopUpManager.h"
#include "shell/ErrorReport.h"
#include "shell/GlobalStyles.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

CustomBootstrap::CustomBootstrap(plat::Runtime& runtime, plat::Stage& stage, IAuthService& auth,
                                 Main::Services services)
    : runtime_(runtime), stage_(stage) {
    // Installed first so that errors in the steps below are reported. The handler captures
    // nothing, so it does not depend on this half-built object.
    runtime_.setUncaughtErrorHandler([](const plat::UncaughtError& e) { ErrorReport::send(e); });

    // Without a device the stage's own size stands in for the screen, with an empty system
    // description.
    if (plat::Device::hasInstance()) {
        const plat::Device& device = plat::Device::instance();
        plat::ScreenSize screen = device.screenSize();
        StaticPool::initMetrics(screen.width, screen.height, device.osDescription());
    } else {
        StaticPool::initMetrics(stage.stageWidth(), stage.stageHeight(), "");
    }

    stage_.setColor(0x000000);
    auto layer = std::make_unique<plat::Sprite>();
    layer->setName("displayLayer");
    layer->setPosition(static_cast<float>(StaticPool::STAGE_WIDTH_OFFSET), 0);
    layer->setClipRect(plat::Rect{0, 0, static_cast<float>(StaticPool::STAGE_WIDTH),
                                  static_cast<float>(StaticPool::STAGE_HEIGHT)});
    layer_ = stage_.addChild(std::move(layer));
    StaticPool::showSplash(stage_);

    // The display layer is ready at once here (the window brings its context).
    auto& popUps = plat::ui::PopUpManager::instance();
    popUps.setRoot(&stage_);
    popUps.setOverlayFactory(plat::ui::PopUpManager::colorOverlay(0x000000, 0.75f));
    ShellServices::setStage(&stage_);
    // Connected before Main exists, so a dispatch while Main is being built is not missed.
    connections_ += StaticPool::assetDispacther.add([] { GlobalStyles::install(); });

    auto app = std::make_unique<Main>(stage_, auth, std::move(services));
    app->setSize(static_cast<float>(StaticPool::STAGE_WIDTH), static_cast<float>(StaticPool::STAGE_HEIGHT));
    main_ = layer_->addChild(std::move(app));
}

CustomBootstrap::~CustomBootstrap() {
    runtime_.setUncaughtErrorHandler({});
    // The reference is empty when the layer is already gone. Removing the layer takes Main off the
    // stage with it.
    if (auto* layer = layer_.get()) stage_.removeChild(layer);
    StaticPool::hideSplash();
}

void CustomBootstrap::connectLifecycle(plat::Signal<>& activated, plat::Signal<>& deactivated) {
    // The handlers capture this, so their connections are held in the bag and must not outlive the
    // object.
    connections_ += activated.add([this] { onActivate(); });
    connections_ += deactivated.add([this] { onDeactivate(); });
}

void CustomBootstrap::onDeactivate() {
    runtime_.setPaused(true);
    Main::muteAll();
}

void CustomBootstrap::onActivate() {
    runtime_.setPaused(false);
    Main::applySoundSettings();
}

}  // namespace okey
