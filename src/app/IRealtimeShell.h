#pragma once
// What the realtime handler needs of the application around it: the shown
// table, the navigator, the pop-ups, the toasts, the realtime link and the
// stored user. The application provides AppRealtimeShell; tests record.

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace okey {

class ITableView;

class IRealtimeShell {
public:
    virtual ~IRealtimeShell() = default;

    // The table screen, only while it is the active top-level screen.
    virtual ITableView* table() = 0;
    // `_id` of the stored user; empty when there is none.
    virtual std::string myUserId() const = 0;

    virtual void popToRoot() = 0;
    // A fresh table screen over the root (the table screen when it is still
    // the active one after the pop is replaced), sliding up or at once.
    enum class Entry { SlideUp, Instant };
    virtual void showFreshTable(Entry entry) = 0;
    virtual void removeAllPopUps() = 0;
    virtual bool hasPopUp(const std::string& name) const = 0;
    virtual void closePopUp(const std::string& name) = 0;
    virtual void showDialog(const std::string& title, const std::string& message, const std::string& button,
                            const std::string& name, std::function<void()> onButton) = 0;

    // Toasts of their kind's length unless one is given.
    virtual void info(const std::string& text, double ms = 3000) = 0;
    virtual void warning(const std::string& text) = 0;
    virtual void error(const std::string& text, double ms = 3000) = 0;
    virtual void indicator(const std::string& text) = 0;
    virtual void hideIndicator() = 0;

    // The realtime link, fields in the order written: a failed send is
    // logged there, never thrown.
    virtual void send(std::int32_t code, const nlohmann::ordered_json& payload) = 0;
    // Connects again with the realtime address and the held sign-in token.
    virtual void reconnect() = 0;
    // The same with no connecting notice: the retry dialog already says the
    // connection is down, and must stay within reach of a tap.
    virtual void reconnectQuietly() = 0;
    // Signed in, and the realtime connection is not open.
    virtual bool linkDown() const = 0;
    virtual void clearWatchdog() = 0;
    // The run-time clock, and when the last text message was sent (ms).
    virtual double nowMs() const = 0;
    virtual double lastSendMs() const = 0;
};

}  // namespace okey
