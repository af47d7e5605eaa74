#pragma once
// The server's addresses and the REST endpoint table. Everything derives from
// one setting, the server's base address (default http://127.0.0.1:3000/):
// API_URL is that address, WS_URL its realtime twin (ws/wss, "/socket.io/"),
// and each endpoint is API_URL followed by its path.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// constant, path after API_URL
#define OKEY_URL_POOL_ENDPOINTS(X)                                                            \
    X(LOGIN_MANUAL_URL, "api/users/login")                                                    \
    X(LOGIN_IDFA_URL, "api/users/loginWithIdfa")                                              \
    X(LOGIN_AS_GUEST_URL, "api/users/loginAsGuest")                                           \
    X(IS_LOGIN_URL, "api/users/isLogin")                                                      \
    X(LOGIN_FACEBOOK_URL, "api/users/loginWithFacebook")                                      \
    X(LOGIN_GOOGLE_URL, "api/users/loginWithGoogle")                                          \
    X(USER_INFO_URL, "api/users/info/$playerId$")                                             \
    X(REGISTER_URL, "api/users/register")                                                     \
    X(FIND_ROOM_URL, "api/server/findOpponent")                                               \
    X(STORE_LIST_URL, "json/store.json")                                                      \
    X(UPDATE_TUTORIAL_URL, "api/tutorial/update")                                             \
    X(DAILY_TOP_LIST_URL, "api/users/dailyList")                                              \
    X(GET_LEVEL_LIST_URL, "api/users/level")                                                  \
    X(GET_DONE_ACHIEVEMENT_LIST, "api/users/achievement/done")                                \
    X(GET_UNFINISHED_ACHIEVEMENT_LIST, "api/users/achievement/undone")                        \
    X(ROOM_LIST_URL, "api/users/room")                                                        \
    X(PUSH_TOKEN_URL, "api/users/pushToken")                                                  \
    X(USER_SETTINGS_URL, "api/users/settings")                                                \
    X(BONUS_URL, "api/users/bonus")                                                           \
    X(FRIENDS_URL, "api/users/friends/$friendId$")                                            \
    X(GET_GIFTS_URL, "api/users/gifts")                                                       \
    X(INVITE_FRIENDSHIP_URL, "api/users/friends/invite/$playerId$")                           \
    X(INVITE_TO_PLAY_URL, "api/users/inviteToPlay")                                           \
    X(REPLY_FRIENDSHIP_INVITATION_URL, "api/users/friends/replyToInvitation/$playerId$/$answer$") \
    X(GET_LEADERBOARD_URL, "api/users/leaderboard")                                           \
    X(IN_APP_URL, "api/users/inapp")                                                          \
    X(DISABLE_TUTORIAL_URL, "api/users/disableTutorial")                                      \
    X(PRIVACY_URL, "privacy")                                                                 \
    X(USER_AGREEMENT_URL, "userAgreement")                                                    \
    X(SEND_ERROR_URL, "api/debug/error")                                                      \
    X(CAMPAIGN, "api/users/campaigns")                                                        \
    X(NOTICATION_STATUS_URL, "api/users/notification")                                        \
    X(ONLINE_PLAYERS_URL, "api/users/community/online")

namespace okey {

class URLPool {
public:
    static constexpr std::string_view DEFAULT_SERVER = "http://127.0.0.1:3000/";

    // Sets the base address: http or https, a host (and port), an optional
    // path; no query. A trailing '/' is added. Returns false and keeps the
    // current address when the text is not such an address.
    static bool setServerBase(std::string_view address);
    // "http://host:port", for the HTTP client's plain-http allowance.
    static std::string serverOrigin();

    static std::string API_URL();
    static std::string WS_URL();

#define OKEY_URL_POOL_DECLARE(name, path) \
    static std::string name() { return API_URL() + std::string(path); }
    OKEY_URL_POOL_ENDPOINTS(OKEY_URL_POOL_DECLARE)
#undef OKEY_URL_POOL_DECLARE

    struct Endpoint {
        std::string_view name;
        std::string_view path;
    };
    static std::span<const Endpoint> endpoints();

    // The address of a picture the server names. Null stays null; an
    // "http://" or "https://" address is returned unchanged; anything else
    // is a path on API_URL. A path with a ".." segment or another scheme
    // ("file:", "javascript:") gives null.
    static std::optional<std::string> parseMediaUrl(const std::optional<std::string>& path);
    // The same for a field of a server payload: anything but a string is null.
    static std::optional<std::string> parseMediaUrl(const nlohmann::json& path);
};

}  // namespace okey
