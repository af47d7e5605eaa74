#pragma once
// The document object, the first thing the client makes: it reports
// uncaught errors from its creation on, fixes the screen metrics, prepares
// the stage, creates the display layer with the application object in it,
// shows the splash, and handles going to the background and coming back.

#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"
#include "shell/Main.h"

namespace plat {
class Runtime;
class Sprite;
class Stage;
}  // namespace plat

namespace okey {

class CustomBootstrap {
public:
    CustomBootstrap(plat::Runtime& runtime, plat::Stage& stage, IAuthService& auth, Main::Services services = {});
    ~CustomBootstrap();
    CustomBootstrap(const CustomBootstrap&) = delete;
    CustomBootstrap& operator=(const CustomBootstrap&) = delete;

    // The platform's background and foreground events.
    void connectLifecycle(plat::Signal<>& activated, plat::Signal<>& deactivated);
    // Stops frame logic and drawing, mutes both sound groups.
    void onDeactivate();
    // Starts them again and applies the stored sound settings.
    void onActivate();

    plat::Sprite* displayLayer() const { return layer_.get(); }
    Main* main() const { return main_.get(); }

private:
    plat::Runtime& runtime_;
    plat::Stage& stage_;
    plat::DisplayRef<plat::Sprite> layer_;
    plat::DisplayRef<Main> main_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
