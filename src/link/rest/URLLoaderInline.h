#pragma once
// One REST request on the platform's HTTP client: form fields, path values,
// an optional hook just before sending, and a reply read by format. Every
// request starts with a copy of the global fields (the sign-in token) taken
// when it is made; its own fields win.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "link/rest/ResponseFormat.h"
#include "link/rest/URLLoaderCallback.h"
#include "link/rest/URLLoaderHandle.h"

namespace okey {

class URLLoaderInline {
public:
    // "GET", "POST" or "PUT"; anything else fails the request when it is sent.
    explicit URLLoaderInline(std::string method = "GET");

    // Copies every field of an object into the variables, replacing fields of
    // the same name. Values are sent as text (Booleans "true"/"false").
    URLLoaderInline& setData(const nlohmann::json& fields);
    // Values for the "$name$" placeholders of the address, percent-encoded
    // into the path.
    URLLoaderInline& setResource(const nlohmann::json& values);
    URLLoaderInline& setBefore(std::function<void()> before);

    // Builds and sends the request. The handlers run later on the loop, never
    // inside this call; dropping the handle cancels the request.
    [[nodiscard]] URLLoaderHandle loadWithCallback(std::string url, URLLoaderCallback callback,
                                                   ResponseFormat format = ResponseFormat::JSON);

    const std::string& method() const { return method_; }
    const nlohmann::json& variables() const { return variables_; }

    // Fields added to every request made after they are set. "token" holds
    // the sign-in token, which is registered as a secret so no log shows it.
    static const nlohmann::json& globalData();
    static void setGlobal(const std::string& name, const nlohmann::json& value);
    static void removeGlobal(const std::string& name);
    static void clearGlobalData();

    // The address with its placeholders filled. A path whose only placeholder
    // is its last segment may leave it out (the path then names the list or
    // the own user: "api/users/info/"); any other placeholder without a value
    // is an error, returned as false with `error` set.
    static bool fillPlaceholders(const std::string& url, const nlohmann::json& values, std::string& out,
                                 std::string& error);
    // A variable or path value as text.
    static std::string valueText(const nlohmann::json& value);

private:
    std::string method_;
    nlohmann::json variables_;
    nlohmann::json resources_ = nlohmann::json::object();
    std::function<void()> before_;
};

}  // namespace okey
