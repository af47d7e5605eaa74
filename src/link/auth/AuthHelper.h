#pragma once
// Sign-in with the game server and the stored user: the check of the token
// kept from an earlier run, guest sign-in, sign-in with a social profile,
// refreshing the user and uploading the push registration. It keeps the
// token in three places (the request builder's global fields, the store
// section "auth_token", and so the realtime connection) and the user in the
// section "user", and announces each outcome through its signals.
//
// One sign-in runs at a time: a new one while a request is on its way is
// ignored; a new one while a failed attempt waits for its retry cancels the
// retry. A reply counts as a sign-in only with a non-empty text token and a
// user object; a reply that is not a JSON object, a non-2xx page or a body
// that does not parse is a network failure.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/auth/AuthHooks.h"
#include "link/auth/UserRecord.h"
#include "link/rest/URLLoaderHandle.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"

namespace okey {

class AuthHelper {
public:
    static constexpr int64_t RETRY_MS = 5000;
    static inline const std::string USER_SECTION = "user";
    static inline const std::string TOKEN_SECTION = "auth_token";

    enum class SignIn { NONE, STORED_TOKEN, GUEST, FACEBOOK };

    static AuthHelper& getInstance();
    static bool hasInstance();
    // Throws std::logic_error("call getInstance method") while another lives.
    AuthHelper();
    ~AuthHelper();
    AuthHelper(const AuthHelper&) = delete;
    AuthHelper& operator=(const AuthHelper&) = delete;

    // Set before the first call; shared with FacebookHelper.
    static void setHooks(AuthHooks hooks);
    static const AuthHooks& hooks();

    // The start-up check of the stored token.
    void checkLogin();
    void loginAsGuest();
    void loginWithFacebook(const std::string& fbId, const std::string& email, const std::string& photo,
                           const std::string& name);
    // Fires once with the stored user when the refresh succeeds; never on a failure.
    using UserSignal = plat::Signal<const nlohmann::json&>;
    std::shared_ptr<UserSignal> updateUserInfo();
    // The reply is not waited for.
    void sendPushToken(const std::string& token);
    // Forgets the sign-in: the stored user and token, the request fields and
    // the realtime connection; stops any sign-in or retry still running.
    void signOut();

    // The sign-in whose request is on its way, if any.
    SignIn running() const;
    bool retryPending() const { return retry_.active(); }
    UserRecord user() const;

    // False: no usable stored token, or the server refused it.
    plat::Signal<bool> loginChecked;
    // The stored token was accepted, or a guest sign-in succeeded.
    plat::Signal<> logged;
    plat::Signal<> logged_with_facebook;
    // After every successful sign-in: the realtime connection may open.
    plat::Signal<> ready_for_websocket;

    // The device's push registration id, once the push service has given it.
    std::optional<std::string> PUSH_TOKEN;

private:
    struct Refresh {
        uint64_t id;
        URLLoaderHandle request;
        std::shared_ptr<UserSignal> signal;
    };

    bool begin(SignIn kind);
    void send(SignIn kind, const std::string& url, const nlohmann::json& fields, AuthText wait);
    void onReply(SignIn kind, const nlohmann::json& reply);
    void onNetworkFailure(SignIn kind, const std::string& why);
    void refused(SignIn kind, const std::string& message);
    void store(const std::string& token, const nlohmann::json& user);
    void onRefreshReply(uint64_t id, const nlohmann::json& reply);
    void onRefreshFailure(uint64_t id, const std::string& why);
    std::shared_ptr<UserSignal> takeRefresh(uint64_t id);

    SignIn runningKind_ = SignIn::NONE;
    URLLoaderHandle request_;
    plat::ScopedTimer retry_;
    plat::ScopedTimer noToken_;
    std::vector<Refresh> refreshes_;
    uint64_t nextRefresh_ = 1;
};

}  // namespace okey
