#pragma once
// The application object: the root of the display layer and at the same
// time the top-level screen navigator. It starts the platform services,
// loads the assets, registers the effect sounds, handles the back key and
// starts the check of the stored sign-in, whose outcome chooses the first
// screen.
//
// What later parts of the application add (campaign counters, store
// billing, social sign-in, analytics, the realtime transport, the lobby
// header) comes in through Services; a missing hook is skipped.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"
#include "platform/ui/StackScreenNavigator.h"

namespace plat {
class KeyboardEvent;
class Stage;
}  // namespace plat

namespace okey {

class IAuthService;

class Main : public plat::ui::StackScreenNavigator {
public:
    struct Services {
        // The asset folder to load; empty: the application's own.
        std::filesystem::path assetFolder;
        // One more application start for the campaign counters.
        std::function<void()> countStart;
        // Store billing, social sign-in, analytics, edge gestures and crash
        // reports, each where the platform has it.
        std::function<void()> startServices;
        // Re-arms the liveness watchdog on every message the transport sends.
        std::function<void()> subscribeTransport;
        // After a sign-in: the starting chips and the push set-up.
        std::function<void()> signedIn;
        // Redraws the lobby header when the stored user changes.
        std::function<void(plat::DisplayObject& lobbyShell)> refreshUI;
    };

    // The effects of group "fx": id and asset name.
    struct Effect {
        const char* id;
        const char* asset;
    };
    static constexpr Effect EFFECTS[] = {
        {"CLICK_1", "click1"},          {"NEXT_TURN", "next_turn"},
        {"DROP_BLOCK", "drop_block"},   {"INVALID_MOVE", "invalid_move"},
        {"ACHIEVEMENT_COMPLETED", "achievement_complete"}, {"ENTERED_TIMEOUT", "timeout"},
    };

    // Runs the start-up at once: services, language, asset load.
    Main(plat::Stage& stage, IAuthService& auth, Services services = {});
    ~Main() override;

    // The one application object; null before it exists and after it is gone.
    static Main* mainApp();

    // The stored sound settings applied to both groups: each muted exactly
    // when its setting is off (on when nothing is stored).
    static void applySoundSettings();
    // Both groups silent (the application went to the background).
    static void muteAll();

    bool assetsLoaded() const { return assetsLoaded_; }

private:
    void completeHandler();
    void setSounds();
    void onKey(plat::KeyboardEvent& event);
    void showFirstScreen(const std::string& rootId);

    plat::Stage& stage_;
    IAuthService& auth_;
    Services services_;
    plat::ConnectionBag connections_;
    bool assetsLoaded_ = false;
};

}  // namespace okey
