/*
 * Builds one HTTP request from form fields and an address with placeholders, sends it, and turns
 * the response into at most one outcome call. Fields come from a shared global object, copied at
 * construction, and are then overlaid by the request's own. Sending fills the address, converts
 * the fields to text, runs the hook and hands the transfer to the HTTP client. A shared Boolean
 * links the returned handle to the pending callback: cancelling clears it, and so does delivering
 * an outcome, so whichever comes first shuts out the other.
 */
#include "link/rest/URLLoaderInline.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/Xml.h"
#include "platform/net/Url.h"

namespace okey {
namespace {

// Built on first use, so fields can be set before any request object exists.
nlohmann::json& globals() {
    static nlohmann::json data = nlohmann::json::object();
    return data;
}

std::optional<plat::HttpMethod> methodOf(std::string_view m) {
    if (m == "GET") return plat::HttpMethod::Get;
    if (m == "POST") return plat::HttpMethod::Post;
    if (m == "PUT") return plat::HttpMethod::Put;
    return std::nullopt;
}

// Everything but letters, digits, '-', '_' and '~' is escaped, dots included,
// so a value can neither add a path segment nor climb out with "..".
std::string encodePathValue(std::string_view s) {
    // Dots are replaced after the encoding, not before, or the '%' of "%2E" would itself be
    // escaped. For example "a.b" becomes "a%2Eb".
    std::string encoded = plat::Url::encodePathSegment(s);
    std::string out;
    out.reserve(encoded.size());
    for (char c : encoded) {
        if (c == '.')
            out += "%2E";
        else
            out += c;
    }
    return out;
}

struct Placeholder {
    std::size_t pos;
    std::size_t len;  // both dollars included
};

// Each shortest stretch from one '$' to the next.
std::vector<Placeholder> placeholdersIn(const std::string& s) {
    // For "a/$x$/$y" this finds one entry, at position 2 with length 3; the last dollar has no
    // partner and is ignored.
    std::vector<Placeholder> found;
    std::size_t from = 0;
    while (true) {
        std::size_t open = s.find('$', from);
        if (open == std::string::npos) break;
        std::size_t close = s.find('$', open + 1);
        if (close == std::string::npos) break;
        found.push_back({open, close - open + 1});
        // The search resumes after the closing dollar, so that dollar cannot also open the next
        // placeholder: "$a$b$" holds only "$a$".
        from = close + 1;
    }
    return found;
}

bool succeeded(int status) { return status >= 200 && status < 300; }

void logFailure(const std::string& label, const std::string& why) {
    plat::Logger::warning("HTTP " + label + " failed: " + why);
}

}  // namespace

URLLoaderInline::URLLoaderInline(std::string method) : method_(std::move(method)), variables_(globals()) {}

URLLoaderInline& URLLoaderInline::setData(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        plat::Logger::warning("URLLoaderInline: setData expects an object; ignored");
        return *this;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) variables_[it.key()] = it.value();
    return *this;
}

URLLoaderInline& URLLoaderInline::setResource(const nlohmann::json& values) {
    if (!values.is_object()) {
        plat::Logger::warning("URLLoaderInline: setResource expects an object; ignored");
        return *this;
    }
    // Repeated calls add up, and a later value replaces an earlier one of the same name.
    for (auto it = values.begin(); it != values.end(); ++it) resources_[it.key()] = it.value();
    return *this;
}

URLLoaderInline& URLLoaderInline::setBefore(std::function<void()> before) {
    before_ = std::move(before);
    return *this;
}

std::string URLLoaderInline::valueText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    return value.dump();  // numbers as written; null as "null"
}

bool URLLoaderInline::fillPlaceholders(const std::string& url, const nlohmann::json& values, std::string& out,
                                       std::string& error) {
    // Counted before filling, because afterwards a half-filled address looks like one with a
    // single placeholder. With "$playerId$/$answer$" and only playerId given, "$answer$" is left
    // at the end, yet the count of 2 makes it an error.
    const std::size_t declared = placeholdersIn(url).size();
    out = url;
    if (values.is_object()) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            std::string text = valueText(it.value());
            // The placeholder stays in place and the checks below decide its fate. A null is not
            // empty here: it is written as "null".
            if (text.empty()) continue;  // an empty value is no value
            const std::string key = "$" + it.key() + "$";
            std::size_t at = out.find(key);
            // Encoded text contains no dollar, so a filled value is never mistaken for a
            // placeholder by a later key or by the final scan.
            if (at != std::string::npos) out.replace(at, key.size(), encodePathValue(text));
        }
    }
    std::vector<Placeholder> left = placeholdersIn(out);
    if (left.empty()) return true;
    const Placeholder& only = left.front();
    // The leftover must follow a '/' and reach the very end. In "api/users/info/$playerId$" it
    // starts at 15 with length 10, which is the full size of 25, so it is cut and
    // "api/users/info/" remains.
    const bool lastSegment =
        declared == 1 && only.pos > 0 && out[only.pos - 1] == '/' && only.pos + only.len == out.size();
    if (lastSegment) {
        out.erase(only.pos, only.len);
        return true;
    }
    error = "no value for " + out.substr(only.pos, only.len);
    return false;
}

const nlohmann::json& URLLoaderInline::globalData() { return globals(); }

void URLLoaderInline::setGlobal(const std::string& name, const nlohmann::json& value) {
    // The secret is registered before the value is stored, so no request can pick up the token
    // before the logger knows it.
    if (name == "token" && value.is_string() && !value.get<std::string>().empty())
        plat::Logger::addSecret(value.get<std::string>());
    globals()[name] = value;
}

void URLLoaderInline::removeGlobal(const std::string& name) { globals().erase(name); }

void URLLoaderInline::clearGlobalData() { globals() = nlohmann::json::object(); }

URLLoaderHandle URLLoaderInline::loadWithCallback(std::string url, URLLoaderCallback callback,
                                                  ResponseFormat format) {
    // Shared by the handle and the callback, so a callback that outlives the handle can still see
    // that the request was cancelled.
    auto live = std::make_shared<bool>(true);
    const std::string label = method_ + " " + url;

    // A request that cannot go out still answers later, through its error handler.
    auto failLater = [&](std::string why) {
        logFailure(label, why);
        // Without a runtime there is no loop to answer on: the failure is only logged, and the
        // empty handle reports nothing pending.
        if (!plat::Runtime::hasCurrent()) return URLLoaderHandle();
        // Deferred so the caller has its handle, and can still cancel, before the handler runs.
        // The handler can be moved out of callback because every use of failLater returns at once.
        plat::Runtime::current().defer(
            [live, handler = std::move(callback.ioErrorHandler), why = std::move(why)] {
                if (!*live) return;
                *live = false;
                if (handler) handler(URLLoaderError{why, 0, {}});
            });
        return URLLoaderHandle(live, plat::HttpRequestHandle());
    };

    std::optional<plat::HttpMethod> method = methodOf(method_);
    if (!method) return failLater("unknown method");
    plat::HttpRequest request;
    request.method = *method;
    std::string error;
    if (!fillPlaceholders(url, resources_, request.url, error)) return failLater(error);
    if (!plat::HttpClient::hasInstance()) return failLater("no HTTP client");
    request.accept = "application/" + std::string(responseFormatText(format));
    // Values become text here, so a number 3 is sent as "3" and a nested object as its JSON text.
    for (auto it = variables_.begin(); it != variables_.end(); ++it)
        request.variables.emplace_back(it.key(), valueText(it.value()));

    // The hook runs inside this call, after the fields were copied into the request, so fields it
    // sets on this loader come too late for this send. A request that failed above never reaches
    // it.
    if (before_) before_();
    plat::Logger::detail("HTTP " + method_ + " " + request.url);

    auto done = [live, cb = std::move(callback), format, label](const plat::HttpResponse& response) {
        if (!*live) return;
        // Copies: a handler may release the owner, and with it this request.
        const int status = response.networkError ? 0 : response.status;
        const std::string body = response.body;
        const std::string why = response.error;
        auto complete = cb.completeHandler;
        auto ioError = cb.ioErrorHandler;
        auto statusHandler = cb.statusHandler;

        // The flag is cleared before the handler runs, so the handle already reads as not pending
        // inside it.
        auto fail = [&](URLLoaderError e) {
            logFailure(label, e.text);
            *live = false;
            if (ioError) ioError(e);
        };
        if (status == 0) {
            // The HTTP client has logged why already.
            *live = false;
            if (ioError) ioError(URLLoaderError{why.empty() ? "no reply" : why, 0, {}});
            return;
        }
        if (statusHandler) {
            statusHandler(status);
            // The status handler may have cancelled the request, and then neither outcome handler
            // may run.
            if (!*live) return;
        }
        // Only 200 to 299 counts as success, so a 304 goes to the error handler along with its
        // body.
        if (!succeeded(status)) return fail({"HTTP status " + std::to_string(status), status, body});

        nlohmann::json reply;
        if (format == ResponseFormat::JSON) {
            // The last argument turns exceptions off, so bad text yields a discarded value instead
            // of throwing. An empty body is not valid JSON and fails the same way.
            reply = nlohmann::json::parse(body, nullptr, false);
            if (reply.is_discarded()) return fail({"reply is not valid JSON", status, body});
        } else {
            if (format == ResponseFormat::XML) {
                std::string xmlError;
                // The parsed document serves only as a check; the handler receives the original
                // text.
                if (!plat::parseXml(body, &xmlError)) return fail({"reply is not valid XML: " + xmlError, status, body});
            }
            reply = body;
        }
        *live = false;
        if (complete) complete(reply);
    };

    plat::HttpRequestHandle transfer = plat::HttpClient::instance().send(std::move(request), std::move(done));
    // The handle gets both the flag and the transfer, so one cancel silences the handlers and
    // stops the network work.
    return URLLoaderHandle(live, std::move(transfer));
}

}  // namespace okey
