/*
 * Puts the screens, pop-ups, toasts and connection behind the one interface that the realtime
 * handler works with. Application owns the object and passes it to its ZelkConnectionListener, so
 * it has to outlive that listener. Only table() changes its members; the other calls are passed on
 * to shared services.
 */
#pragma once
// The realtime handler's shell on the live application: the top-level
// navigator, the pop-up manager, the toasts, the realtime client and its
// watchdog, the stored user.

#include <optional>

#include "app/GameScreenView.h"
#include "app/IRealtimeShell.h"

namespace okey {

class GameScreen;

class AppRealtimeShell final : public IRealtimeShell {
public:
    ITableView* table() override;
    std::string myUserId() const override;
    void popToRoot() override;
    void showFreshTable(Entry entry) override;
    void removeAllPopUps() override;
    bool hasPopUp(const std::string& name) const override;
    void closePopUp(const std::string& name) override;
    void showDialog(const std::string& title, const std::string& message, const std::string& button,
                    const std::string& name, std::function<void()> onButton) override;
    void info(const std::string& text, double ms) override;
    void warning(const std::string& text) override;
    void error(const std::string& text, double ms) override;
    void indicator(const std::string& text) override;
    void hideIndicator() override;
    void send(std::int32_t code, const nlohmann::ordered_json& payload) override;
    void reconnect() override;
    void reconnectQuietly() override;
    bool linkDown() const override;
    void clearWatchdog() override;
    double nowMs() const override;
    double lastSendMs() const override;

private:
    // Empty until table() first finds a table screen. It is held by value here so that the
    // returned pointer outlasts the call.
    std::optional<GameScreenView> view_;
    // The screen view_ was made for. It is not owned and is only compared, never followed, so it
    // may stay set after that screen is gone.
    const GameScreen* bound_ = nullptr;
};

}  // namespace okey
