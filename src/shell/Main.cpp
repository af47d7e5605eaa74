/*
 * Brings the application up in two stages. The constructor runs the service hooks, picks the
 * language, publishes the object for mainApp() and starts the asset load. The asset signal then
 * leads to completeHandler, which registers the effect sounds, connects the sign-in, key and user
 * handlers and last asks for the sign-in check, whose signals lead to showFirstScreen. The static
 * sound functions need no Main object: they work on the shared sound manager and the stored
 * settings.
 */
#include "shell/Main.h"

#include "platform/assets/AssetManager.h"
#include "platform/audio/SoundManager.h"
#include "platform/device/Device.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/ui/PopUpManager.h"
#include "shell/GlobalSignalPool.h"
#include "shell/IAuthService.h"
#include "shell/LanguageSelector.h"
#include "shell/Log.h"
#include "shell/OptionsPool.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "shell/controls/StyleHelper.h"
#include "shell/toast/Toast.h"

namespace okey {

namespace {
plat::DisplayRef<Main>& mainRef() {
    static plat::DisplayRef<Main> ref;
    return ref;
}

SharedObjectManager& so() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }

// A stored value of another type than boolean counts as on, just as a missing one does.
bool storedMusic() {
    nlohmann::json v = so().getProperty("client", "settings.music", true);
    return v.is_boolean() ? v.get<bool>() : true;
}

// Calling an empty std::function throws std::bad_function_call, so a hook that was not supplied is
// tested first.
void run(const std::function<void()>& hook) {
    if (hook) hook();
}
}  // namespace

Main* Main::mainApp() { return mainRef().get(); }

Main::Main(plat::Stage& stage, IAuthService& auth, Services services)
    : stage_(stage), auth_(auth), services_(std::move(services)) {
    setName("Main");
    run(services_.countStart);
    // This silences Log only; plat::Logger is called directly here and does not look at LOG_MODE.
    Log::LOG_MODE = Log::PRODUCTION;
    if (plat::Device::hasInstance() && !plat::Device::instance().setKeepAwake(true))
        plat::Logger::info("keep-awake refused by the system");
    LanguageSelector::selectLanguage();
    run(services_.startServices);

    mainRef() = this;
    Toast::globalShowLocation = std::string(Toast::LOCATION_TOP);
    ShellServices::setAssets(&StaticPool::am());
    ShellServices::setSounds(&StaticPool::soundManager());
    // Connected before the load is started, so a load that completes within the call is still
    // heard.
    connections_ += StaticPool::assetDispacther.add([this] { completeHandler(); });
    if (services_.assetFolder.empty()) StaticPool::loadAssets();
    else StaticPool::loadAssets(services_.assetFolder);

    run(services_.subscribeTransport);
}

Main::~Main() {
    // Clears the reference only while it names this object, so destroying an older Main cannot
    // unset a newer one.
    if (mainRef().refersTo(this)) mainRef().reset();
}

void Main::applySoundSettings() {
    try {
        plat::SoundManager& sounds = StaticPool::soundManager();
        // The flags are inverted: stored music false gives setMuted("music", true).
        sounds.setMuted("music", !storedMusic());
        sounds.setMuted("fx", !OptionsPool::SOUND());
    } catch (const std::exception& e) {
        plat::Logger::error(std::string("sound service: ") + e.what());
    }
}

// Leaves the stored settings alone, so applySoundSettings can later bring back exactly what the
// player chose.
void Main::muteAll() {
    try {
        plat::SoundManager& sounds = StaticPool::soundManager();
        sounds.setMuted("music", true);
        sounds.setMuted("fx", true);
    } catch (const std::exception& e) {
        plat::Logger::error(std::string("sound service: ") + e.what());
    }
}

void Main::setSounds() {
    try {
        plat::SoundGroup& fx = StaticPool::soundManager().addGroup("fx");
        for (const auto& effect : EFFECTS) {
            auto sound = StaticPool::am().getSound(effect.asset);
            // A missing asset costs only its own effect; the loop goes on with the others.
            if (sound) fx.addSound(effect.id, std::move(sound));
            else plat::Logger::warning(std::string("effect sound missing: ") + effect.asset);
        }
    } catch (const std::exception& e) {
        plat::Logger::error(std::string("sound service: ") + e.what());
    }
    // Stands after the try block, so the mute state is applied even when registering the effects
    // threw.
    applySoundSettings();
}

void Main::completeHandler() {
    // A repeated dispatch ends here; otherwise the handlers would be connected again and one
    // sign-in would run signedIn twice.
    if (assetsLoaded_) return;
    assetsLoaded_ = true;
    // The splash stays until the sign-in check has chosen the first screen:
    // with the server out of reach that may take a while, and the player must
    // never look at an empty black stage meanwhile.
    StyleHelper::setStyles();
    setSounds();

    // Only a failed check opens a screen here; after a good one the main screen comes from the two
    // sign-in handlers below.
    connections_ += auth_.loginChecked.addOnce([this](bool valid) {
        if (!valid) showFirstScreen(ScreenPool::ENTERANCE_SCREEN);
    });
    connections_ += auth_.logged.add([this] {
        run(services_.signedIn);
        showFirstScreen(ScreenPool::MAIN_STACK_SCREEN);
    });
    connections_ += auth_.logged_with_facebook.add([this] {
        run(services_.signedIn);
        showFirstScreen(ScreenPool::MAIN_STACK_SCREEN);
    });
    connections_ += stage_.keyDown.add([this](plat::KeyboardEvent& e) { onKey(e); });

    // Defaults are written only when the whole section is absent. They matter for vibration, whose
    // getter reads false when nothing is stored.
    if (so().getObject("client").is_null()) {
        so().setObject("client",
                       {{"settings", {{"vibration", true}, {"sound", true}, {"music", true}, {"notification", true}}}},
                       true);
    }
    connections_ += GlobalSignalPool::userUpdated.add([this] {
        if (activeScreenID() != ScreenPool::MAIN_STACK_SCREEN || !services_.refreshUI) return;
        if (auto* shell = activeScreen()) services_.refreshUI(*shell);
    });
    // Comes last because the outcome may be signalled within the call, when the handlers must
    // already be connected.
    auth_.checkLogin();
}

// Can run more than once: after a failed check all top-level screens are registered with the
// entrance as root, and a later sign-in finds them there and only changes the root.
void Main::showFirstScreen(const std::string& rootId) {
    StaticPool::hideSplash();
    ScreenPool::registerScreens(*this, rootId);
}

void Main::onKey(plat::KeyboardEvent& e) {
    if (!e.isBack()) return;
    // The back key never leaves the application.
    e.preventDefault();
    // Nor does it act beneath a modal pop-up: the screen it would pop takes
    // every pop-up with it, the retry dialog of a lost connection included.
    if (plat::ui::PopUpManager::instance().hasModalPopUp()) return;
    // During a game the key is already consumed above and does nothing more.
    if (activeScreenID() == ScreenPool::GAME_SCREEN) return;
    popScreen();
}

}  // namespace okey
