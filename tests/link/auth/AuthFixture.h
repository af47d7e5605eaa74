/*
 * Wires AuthHelper and FacebookHelper to a local server and to hooks that write into plain
 * containers, so a test can compare what happened with literal lists. A test chooses the answer
 * with reply() or replyWith(), calls a helper, runs settle() and then reads order, toasts,
 * sections and the server's last request. The constructor replaces process-wide state (HTTP
 * client, hooks, server base, global request data, logon flag) and the destructor resets it, so
 * nothing carries over into the next test.
 */
#pragma once
// The sign-in service against a REST server on 127.0.0.1, on the manual
// clock: the store sections, toasts and realtime close go to records the
// tests read, and every outcome the service announces is written down in order.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/auth/AuthHelper.h"
#include "link/auth/FacebookHelper.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/net/HttpClient.h"
#include "support/LocalHttpServer.h"
#include "support/Pump.h"

namespace okey::test {

// Both arguments are pasted in unescaped: token must need no JSON escaping and user must be
// complete JSON text. signedInReply("t") gives
// {"status":true,"data":{"token":"t","user":{"_id":"u1","coin":500}}}.
inline std::string signedInReply(const std::string& token, const std::string& user = R"({"_id":"u1","coin":500})") {
    return R"({"status":true,"data":{"token":")" + token + R"(","user":)" + user + "}}";
}

class AuthFixture : public ::testing::Test {
protected:
    AuthFixture() {
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(server.origin() + "/");
        plat::HttpSettings settings;
        settings.plainHttpOrigins = {server.origin()};
        settings.connectTimeoutMs = 2000;
        settings.totalTimeoutMs = 2000;
        client = plat::HttpClient::create(runtime, settings);
        plat::HttpClient::setInstance(client.get());
        FacebookHelper::IS_LOGON = false;

        AuthHooks hooks;
        // An absent section reads as JSON null through find(); sections[s] would insert an entry
        // and spoil the tests that expect sections to stay empty.
        hooks.readSection = [this](const std::string& s) {
            auto it = sections.find(s);
            return it == sections.end() ? nlohmann::json() : it->second;
        };
        // The write is also logged in toasts, which lets a test check its place among the toasts.
        hooks.writeSection = [this](const std::string& s, const nlohmann::json& v) {
            sections[s] = v;
            toasts.push_back("write " + s);
        };
        // The duration becomes part of the text, cut to a whole number: message "x" with 3000.0 is
        // logged as "error x 3000".
        hooks.errorToast = [this](const std::string& m, double d) {
            toasts.push_back("error " + m + (d == AuthHooks::INFINITE_DURATION ? " (infinite)" : " " + std::to_string(int(d))));
        };
        hooks.indicatorToast = [this](const std::string& m) { toasts.push_back("indicator " + m); };
        hooks.hideIndicator = [this] { toasts.push_back("hide"); };
        hooks.applyGameStatics = [this](const nlohmann::json& g) { gameStatics.push_back(g); };
        hooks.analyticsEvent = [this](const std::string& c, const std::string& a) {
            toasts.push_back("analytics " + c + " " + a);
        };
        hooks.closeRealtime = [this] { ++realtimeClosed; };
        AuthHelper::setHooks(std::move(hooks));

        events += auth.loginChecked.add([this](bool v) { order.push_back(v ? "loginChecked true" : "loginChecked false"); });
        events += auth.logged.add([this] { order.push_back("logged"); });
        events += auth.logged_with_facebook.add([this] { order.push_back("logged_with_facebook"); });
        events += auth.ready_for_websocket.add([this] { order.push_back("ready_for_websocket"); });
        events += facebook.logged_in.add([this] { order.push_back("logged_in"); });
        events += facebook.logged_out.add([this] { order.push_back("logged_out"); });
    }
    // The hooks capture this, so they must be replaced before the containers they write to are
    // destroyed.
    ~AuthFixture() override {
        plat::HttpClient::setInstance(nullptr);
        AuthHelper::setHooks({});
        FacebookHelper::IS_LOGON = false;
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
    }

    // The handler stays until the next reply() or replyWith(), so retries get the same answer as
    // the first request.
    void reply(std::string body, int status = 200) {
        server.setHandler([body, status](const RecordedRequest&) { return HttpReply::json(status, body); });
    }
    void replyWith(HttpReply r) {
        server.setHandler([r](const RecordedRequest&) { return r; });
    }
    // Runs the loop until no sign-in request is on its way, then the pending deferred work.
    void settle() {
        // A waiting retry counts as NONE, so settle() returns between two attempts. The ASSERT
        // leaves only settle() itself; after a timeout the calling test goes on with its next
        // line.
        ASSERT_TRUE(pumpUntil(runtime, [this] { return auth.running() == AuthHelper::SignIn::NONE; }));
        runtime.runDeferred();
    }
    // A missing token and one that is not a string both read as "".
    std::string token() const {
        const auto& g = URLLoaderInline::globalData();
        return g.contains("token") && g["token"].is_string() ? g["token"].get<std::string>() : "";
    }
    std::map<std::string, std::string> fields(const RecordedRequest& r) const {
        Fields f = r.method == "GET" ? r.queryFields() : r.formFields();
        return {f.begin(), f.end()};
    }

    // Declaration order matters: runtime refers to clock, client is created from runtime, and
    // events is destroyed before the helpers whose signals it is connected to.
    LocalHttpServer server{[](const RecordedRequest&) { return HttpReply::json(200, R"({"status":false})"); }};
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    std::unique_ptr<plat::HttpClient> client;
    AuthHelper auth;
    FacebookHelper facebook;
    plat::ConnectionBag events;

    std::map<std::string, nlohmann::json> sections;
    std::vector<std::string> toasts;  // toasts, section writes and analytics, in order
    std::vector<std::string> order;   // the announced outcomes
    std::vector<nlohmann::json> gameStatics;
    int realtimeClosed = 0;
};

}  // namespace okey::test
