/*
 * Runs each sign-in as one request through a common path: begin admits it, the reply or failure
 * handler ends it, and signals tell the rest of the application. An accepted reply is stored
 * before any signal fires, so listeners find the new token and user in place. Failed stored-token
 * and guest attempts schedule themselves again, while a refusal by the server ends the attempt.
 * User refreshes run beside this with their own list of requests, so they neither block a sign-in
 * nor are blocked by one. The local store and the toasts are reached through hooks, each tested
 * before its call.
 */
#include "link/auth/AuthHelper.h"

#include <algorithm>
#include <stdexcept>

#include "link/auth/FacebookHelper.h"
#include "link/rest/ReplyEnvelope.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace okey {

namespace {
// Set by the constructor, so an instance made outside getInstance counts too; g_owned holds only
// the one getInstance makes.
AuthHelper* g_instance = nullptr;
std::unique_ptr<AuthHelper> g_owned;

// Built on first use, so hooks can be set before an AuthHelper exists and stay when it is
// destroyed.
AuthHooks& storedHooks() {
    static AuthHooks h;
    return h;
}

std::string textOf(AuthText t) {
    if (storedHooks().text) return storedHooks().text(t);
    switch (t) {
        case AuthText::LOGGING_IN: return "Logging in...";
        case AuthText::FACEBOOK_LOGIN: return "Logging with Facebook...";
        case AuthText::COULD_NOT_CONNECT:
            return "Could not be connected to server. PLease check your internet connection.";
        case AuthText::SOCIAL_NOT_AVAILABLE: return "Facebook sign-in is not available on this device.";
    }
    return {};
}

void hideIndicator() {
    if (storedHooks().hideIndicator) storedHooks().hideIndicator();
}
void showIndicator(AuthText t) {
    if (storedHooks().indicatorToast) storedHooks().indicatorToast(textOf(t));
}
void showError(const std::string& message, double duration) {
    if (storedHooks().errorToast) storedHooks().errorToast(message, duration);
}
// Without a store the section reads as null, which checkLogin treats as having no token.
nlohmann::json readSection(const std::string& name) {
    return storedHooks().readSection ? storedHooks().readSection(name) : nlohmann::json();
}
void writeSection(const std::string& name, const nlohmann::json& value) {
    if (storedHooks().writeSection) storedHooks().writeSection(name, value);
}

const char* nameOf(AuthHelper::SignIn kind) {
    switch (kind) {
        case AuthHelper::SignIn::STORED_TOKEN: return "stored-token check";
        case AuthHelper::SignIn::GUEST: return "guest sign-in";
        case AuthHelper::SignIn::FACEBOOK: return "social sign-in";
        case AuthHelper::SignIn::NONE: break;
    }
    return "sign-in";
}

plat::Scheduler& scheduler() { return plat::Runtime::current().scheduler(); }
}  // namespace

AuthHelper& AuthHelper::getInstance() {
    // The constructor fills g_instance, which makes the dereference below valid.
    if (!g_instance) g_owned = std::make_unique<AuthHelper>();
    return *g_instance;
}

bool AuthHelper::hasInstance() { return g_instance != nullptr; }

AuthHelper::AuthHelper() {
    if (g_instance) throw std::logic_error("call getInstance method");
    g_instance = this;
}

AuthHelper::~AuthHelper() {
    if (g_instance == this) g_instance = nullptr;
}

void AuthHelper::setHooks(AuthHooks hooks) { storedHooks() = std::move(hooks); }
const AuthHooks& AuthHelper::hooks() { return storedHooks(); }

// runningKind_ keeps its value after a request has ended, so the pending request decides whether
// it still counts.
AuthHelper::SignIn AuthHelper::running() const { return request_.pending() ? runningKind_ : SignIn::NONE; }

UserRecord AuthHelper::user() const { return UserRecord(readSection(USER_SECTION)); }

// Each sign-in must pass here before it touches any state. A refused call leaves the running
// request alone; an admitted one cancels the waiting timers, so an old retry or a late "no token"
// answer cannot fire into the new attempt.
bool AuthHelper::begin(SignIn kind) {
    if (request_.pending()) {
        plat::Logger::info(std::string("a ") + nameOf(runningKind_) + " is on its way; " + nameOf(kind) + " ignored");
        return false;
    }
    retry_.cancel();
    noToken_.cancel();
    return true;
}

void AuthHelper::checkLogin() {
    if (!begin(SignIn::STORED_TOKEN)) return;
    nlohmann::json token = readSection(TOKEN_SECTION);
    if (!token.is_string() || token.get<std::string>().empty()) {
        // The answer is put off to the scheduler even though it is already known, so a caller may
        // connect to loginChecked after this call returns. Holding the timer lets begin and
        // signOut take the answer back.
        noToken_ = plat::ScopedTimer(scheduler(), scheduler().setTimeout(0, [this] { loginChecked.dispatch(false); }));
        return;
    }
    // The token travels as a global field, not as data of this request, so it has to be set before
    // the request is built.
    URLLoaderInline::setGlobal("token", token);
    runningKind_ = SignIn::STORED_TOKEN;
    request_ = URLLoaderInline("POST").loadWithCallback(
        URLPool::IS_LOGIN_URL(),
        URLLoaderCallback([this](const nlohmann::json& r) { onReply(SignIn::STORED_TOKEN, r); },
                          [this](const URLLoaderError& e) { onNetworkFailure(SignIn::STORED_TOKEN, e.text); }));
}

void AuthHelper::loginAsGuest() {
    if (!begin(SignIn::GUEST)) return;
    send(SignIn::GUEST, URLPool::LOGIN_AS_GUEST_URL(), nlohmann::json::object(), AuthText::LOGGING_IN);
}

void AuthHelper::loginWithFacebook(const std::string& fbId, const std::string& email, const std::string& photo,
                                   const std::string& name) {
    if (fbId.empty()) {
        plat::Logger::warning("social sign-in without a user id; not sent");
        return;
    }
    if (!begin(SignIn::FACEBOOK)) return;
    send(SignIn::FACEBOOK, URLPool::LOGIN_FACEBOOK_URL(),
         {{"fb_id", fbId}, {"email", email}, {"photo", photo}, {"name", name}}, AuthText::FACEBOOK_LOGIN);
}

// Common path of the guest and social sign-ins; the caller must have passed begin. Both handlers
// capture kind by value, so an outcome is handled as the sign-in it was sent for, whatever
// runningKind_ holds by then.
void AuthHelper::send(SignIn kind, const std::string& url, const nlohmann::json& fields, AuthText wait) {
    runningKind_ = kind;
    URLLoaderInline loader("POST");
    loader.setData(fields).setBefore([wait] {
        hideIndicator();
        showIndicator(wait);
    });
    request_ = loader.loadWithCallback(
        url, URLLoaderCallback([this, kind](const nlohmann::json& r) { onReply(kind, r); },
                               [this, kind](const URLLoaderError& e) { onNetworkFailure(kind, e.text); }));
}

void AuthHelper::onReply(SignIn kind, const nlohmann::json& reply) {
    hideIndicator();
    // Treated as a failed connection, not as a refusal, so the stored-token and guest sign-ins try
    // again.
    if (!reply.is_object()) {
        onNetworkFailure(kind, "the reply is not a JSON object");
        return;
    }
    ReplyEnvelope envelope = ReplyEnvelope::read(reply);
    // Both pointers lead into envelope.data and are valid only while envelope lives.
    const nlohmann::json* token = envelope.data.contains("token") ? &envelope.data["token"] : nullptr;
    const nlohmann::json* user = envelope.data.contains("user") ? &envelope.data["user"] : nullptr;
    // The order matters: the type is tested before get, which throws on a value that is not a
    // string, and user is tested before it is dereferenced.
    const bool usable = token && token->is_string() && !token->get<std::string>().empty() && user &&
                        UserRecord::isUsable(*user);
    if (!envelope.status || !usable) {
        if (envelope.status) plat::Logger::warning(std::string(nameOf(kind)) + ": accepted without a token and user");
        refused(kind, envelope.message);
        return;
    }
    store(token->get<std::string>(), *user);
    if (kind == SignIn::FACEBOOK) {
        // The sign-in is announced before the realtime connection is allowed, so listeners can
        // take up the new user first.
        logged_with_facebook.dispatch();
        ready_for_websocket.dispatch();
        return;
    }
    logged.dispatch();
    // A social user known in this run signs in again with the profile; that
    // sign-in opens the realtime connection itself.
    if (kind == SignIn::STORED_TOKEN && FacebookHelper::IS_LOGON) FacebookHelper::getInstance().getFbInfo();
    else ready_for_websocket.dispatch();
}

// The server answered, so nothing is retried. A refused stored token shows no toast and is
// reported through loginChecked alone; the other kinds show the server's message, or the general
// text when it is empty.
void AuthHelper::refused(SignIn kind, const std::string& message) {
    if (kind == SignIn::STORED_TOKEN) {
        // The refused token stays stored; the next start checks it again.
        URLLoaderInline::removeGlobal("token");
        loginChecked.dispatch(false);
        return;
    }
    showError(message.empty() ? textOf(AuthText::COULD_NOT_CONNECT) : message, AuthHooks::DEFAULT_DURATION);
}

// A stored-token check that fails here does not fire loginChecked: the token was not judged, so
// the question stays open until a retry gets an answer.
void AuthHelper::onNetworkFailure(SignIn kind, const std::string& why) {
    plat::Logger::warning(std::string(nameOf(kind)) + " failed: " + why);
    hideIndicator();
    // The toast stays for as long as the retries wait; with no retry it is a
    // plain error of the default length.
    if (kind == SignIn::FACEBOOK) {
        showError(textOf(AuthText::COULD_NOT_CONNECT), AuthHooks::DEFAULT_DURATION);
        return;
    }
    showError(textOf(AuthText::COULD_NOT_CONNECT), AuthHooks::INFINITE_DURATION);
    // A retry that fails comes back here and sets the next one, so attempts go on every 5000 ms
    // without a limit until a reply arrives, another sign-in begins or signOut cancels the timer.
    retry_ = plat::ScopedTimer(scheduler(), scheduler().setTimeout(RETRY_MS, [this, kind] {
        if (kind == SignIn::STORED_TOKEN) checkLogin();
        else loginAsGuest();
    }));
}

// The global field serves the requests of this run; the stored token is what checkLogin reads at
// the next start.
void AuthHelper::store(const std::string& token, const nlohmann::json& user) {
    URLLoaderInline::setGlobal("token", token);
    writeSection(USER_SECTION, user);
    writeSection(TOKEN_SECTION, token);
}

// Several refreshes may be on their way at once, each found again by its id. The list shares
// ownership of the signal, so it lives until the reply even if the caller drops its copy. Ids
// start at 1, which leaves 0 free to mean "no entry" in onRefreshFailure.
std::shared_ptr<AuthHelper::UserSignal> AuthHelper::updateUserInfo() {
    auto signal = std::make_shared<UserSignal>();
    const uint64_t id = nextRefresh_++;
    Refresh entry{id, {}, signal};
    entry.request = URLLoaderInline("GET").loadWithCallback(
        URLPool::USER_INFO_URL(),
        URLLoaderCallback([this, id](const nlohmann::json& r) { onRefreshReply(id, r); },
                          [this, id](const URLLoaderError& e) { onRefreshFailure(id, e.text); }));
    refreshes_.push_back(std::move(entry));
    return signal;
}

// Gives null for an unknown id. The signal is moved out first because erasing destroys the entry.
std::shared_ptr<AuthHelper::UserSignal> AuthHelper::takeRefresh(uint64_t id) {
    auto it = std::find_if(refreshes_.begin(), refreshes_.end(), [id](const Refresh& r) { return r.id == id; });
    if (it == refreshes_.end()) return nullptr;
    std::shared_ptr<UserSignal> signal = std::move(it->signal);
    it->request.detach();  // it has ended; the handler now running is its last
    refreshes_.erase(it);
    return signal;
}

void AuthHelper::onRefreshReply(uint64_t id, const nlohmann::json& reply) {
    // The entry is taken out before the reply is examined, so it is gone on each path below,
    // including the early returns.
    std::shared_ptr<UserSignal> signal = takeRefresh(id);
    if (!reply.is_object()) {
        // Passes 0 because the entry has already been removed.
        onRefreshFailure(0, "the reply is not a JSON object");
        return;
    }
    ReplyEnvelope envelope = ReplyEnvelope::read(reply);
    const nlohmann::json* record = envelope.data.contains("user") ? &envelope.data["user"] : nullptr;
    // A refused or unusable reply leaves the stored user as it was, and the caller's signal does
    // not fire.
    if (!envelope.status || !record || !UserRecord::isUsable(*record)) {
        showError(envelope.message.empty() ? textOf(AuthText::COULD_NOT_CONNECT) : envelope.message,
                  AuthHooks::DEFAULT_DURATION);
        return;
    }
    writeSection(USER_SECTION, *record);
    // A null game_statics carries nothing: the constants stay as they are.
    auto statics = envelope.data.find("game_statics");
    if (statics != envelope.data.end() && !statics->is_null() && storedHooks().applyGameStatics)
        storedHooks().applyGameStatics(*statics);
    // The user is read back from the store, so this must follow the write; the new constants are
    // applied before listeners run.
    if (signal) signal->dispatch(user().value());
}

void AuthHelper::onRefreshFailure(uint64_t id, const std::string& why) {
    if (id) takeRefresh(id);
    plat::Logger::warning("user information refresh failed: " + why);
    hideIndicator();
    // No retry follows, so nothing would end a held toast.
    showError(textOf(AuthText::COULD_NOT_CONNECT), AuthHooks::DEFAULT_DURATION);
}

void AuthHelper::sendPushToken(const std::string& token) {
    URLLoaderInline loader("PUT");
    loader.setData({{"push_token", token}});
    // The handle is given up at once and the callback is empty, so the upload goes on alone and
    // its outcome is dropped.
    loader.loadWithCallback(URLPool::PUSH_TOKEN_URL(), URLLoaderCallback()).detach();
}

// The request and timers are cancelled first, so no late reply or retry can store a token again
// after the sections are emptied.
void AuthHelper::signOut() {
    request_.cancel();
    retry_.cancel();
    noToken_.cancel();
    runningKind_ = SignIn::NONE;
    writeSection(USER_SECTION, nullptr);
    writeSection(TOKEN_SECTION, nullptr);
    // Drops all global fields, not just the token, so later requests carry nothing of the old
    // sign-in.
    URLLoaderInline::clearGlobalData();
    if (storedHooks().closeRealtime) storedHooks().closeRealtime();
}

}  // namespace okey
