#pragma once
// An HttpClient that records requests and answers them when the test says,
// on the loop, the way the real one does.

#include <memory>
#include <vector>

#include "platform/net/HttpClient.h"

namespace okey::test {

class FakeHttpClient : public plat::HttpClient {
public:
    struct Sent {
        plat::HttpRequest request;
        Done done;
        std::shared_ptr<bool> live;
    };

    FakeHttpClient() { plat::HttpClient::setInstance(this); }
    ~FakeHttpClient() override { plat::HttpClient::setInstance(nullptr); }

    plat::HttpRequestHandle send(plat::HttpRequest request, Done done) override {
        auto live = std::make_shared<bool>(true);
        sent.push_back({std::move(request), std::move(done), live});
        return plat::HttpRequestHandle(live);
    }

    // Delivers a response to request i unless it was cancelled.
    void reply(std::size_t i, const plat::HttpResponse& response) {
        Sent& s = sent.at(i);
        if (!*s.live) return;
        *s.live = false;
        Done done = s.done;
        done(response);
    }
    void reply(std::size_t i, int status, std::string body) { reply(i, plat::HttpResponse{status, std::move(body), false, {}}); }
    void fail(std::size_t i, std::string error) { reply(i, plat::HttpResponse{0, {}, true, std::move(error)}); }

    bool cancelled(std::size_t i) const { return !*sent.at(i).live; }

    std::vector<Sent> sent;
};

}  // namespace okey::test
