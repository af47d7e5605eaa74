/*
 * Runs HTTP requests through one curl multi handle on the runtime's loop, without blocking it.
 * send() checks a request, sets up a Transfer and hands it to curl; in each Network phase poll()
 * lets curl move data and passes ended transfers to finish(), which calls the caller's handler.
 * Between frames addWaitDescriptors() tells the loop which sockets and what delay curl needs. A
 * shared flag per request says whether it is still wanted, and clearing it cancels the request; a
 * second flag tells deferred work whether the client still exists.
 */
#include "platform/net/CurlHttpClient.h"

#include <sys/select.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "platform/core/Logger.h"
#include "platform/net/Url.h"

namespace plat {

namespace {

void globalInit() {
    // curl's global set-up must run once, before other curl calls; call_once holds for clients
    // created on several threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Called once for each piece of the body as it arrives. Returning fewer bytes than were given
// would make curl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

const char* methodName(HttpMethod m) {
    switch (m) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Post: return "POST";
        case HttpMethod::Put: return "PUT";
    }
    return "GET";
}

// Host and path only: queries and bodies may carry the sign-in token.
std::string describe(const HttpRequest& r, const std::optional<Url>& url) {
    return std::string(methodName(r.method)) + " " + (url ? url->origin() + url->path : std::string("(bad URL)"));
}

}  // namespace

// One running request and the buffers curl writes to or reads from. curl and the timers hold raw
// addresses into it, so it lives on the heap and stays put when the transfers_ vector grows.
struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::shared_ptr<bool> live;
    Done done;
    std::string body;
    std::string postData;
    std::string what;
    char errorText[CURL_ERROR_SIZE] = {};
    bool connected = false;
    ScopedTimer connectTimer;
    ScopedTimer totalTimer;

    ~Transfer() {
        // The easy handle goes before the header list, which it still refers to.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

CurlHttpClient::CurlHttpClient(Runtime& runtime, HttpSettings settings)
    : runtime_(runtime), settings_(std::move(settings)) {
    globalInit();
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("curl_multi_init failed");
    // Both hooks capture the client, which is why its destructor has to stop them from being used.
    networkHook_ = runtime_.onPhase(Phase::Network, [this](int64_t) { poll(); });
    waitHook_ = runtime_.addWaitSource([this](std::vector<pollfd>& fds, std::optional<int64_t>& until) {
        addWaitDescriptors(fds, until);
    });
}

// Adds curl's sockets and the longest wait it can bear. until is shared with other wait sources,
// so it is only ever lowered.
void CurlHttpClient::addWaitDescriptors(std::vector<pollfd>& fds, std::optional<int64_t>& until) {
    if (transfers_.empty()) return;
    auto sooner = [&](int64_t ms) {
        if (!until || ms < *until) until = ms;
    };
    for (auto& t : transfers_)
        if (!*t->live) return sooner(0);  // cancelled: removed on the next frame
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    int maxFd = -1;
    // Without a descriptor list the loop cannot be woken by a socket, so it looks again after 10
    // ms.
    if (curl_multi_fdset(multi_, &readable, &writable, &failed, &maxFd) != CURLM_OK) return sooner(10);
    // Turns curl's three sets into one entry per socket: a descriptor in both the read and write
    // sets gets POLLIN | POLLOUT.
    for (int fd = 0; fd <= maxFd; ++fd) {
        short events = 0;
        if (FD_ISSET(fd, &readable)) events |= POLLIN;
        if (FD_ISSET(fd, &writable)) events |= POLLOUT;
        if (FD_ISSET(fd, &failed)) events |= POLLPRI;
        if (events) fds.push_back({fd, events, 0});
    }
    long ms = -1;
    // curl leaves -1 when it has no timer set, and 0 means it wants to be called at once.
    curl_multi_timeout(multi_, &ms);
    if (ms >= 0) sooner(ms);
    // Nothing to wait on yet (a name lookup, say): curl asks to look again shortly.
    else if (maxFd < 0) sooner(100);
}

CurlHttpClient::~CurlHttpClient() {
    *alive_ = false;
    networkHook_.disconnect();
    // Pending requests end here without a call: their owners went with us.
    for (auto& t : transfers_) curl_multi_remove_handle(multi_, t->easy);
    // The easy handles are freed after leaving the multi handle and before it is closed, the order
    // curl asks for.
    transfers_.clear();
    curl_multi_cleanup(multi_);
}

// Only http entries count, so listing an https origin does not open plain http to the same host.
// An empty list refuses all plain http.
bool CurlHttpClient::plainHttpAllowed(const std::string& origin, const std::vector<std::string>& allowed) {
    for (const auto& a : allowed) {
        // Settings may carry a trailing path ("http://127.0.0.1:3000/"): compare origins.
        auto parsed = Url::parse(a);
        if (parsed && parsed->scheme == "http" && parsed->origin() == origin) return true;
    }
    return false;
}

// Reports a failure from a deferred call. By then the client may be gone or the request cancelled,
// so both flags are checked first and the handler is dropped if either is down.
void CurlHttpClient::failLater(std::shared_ptr<bool> live, Done done, std::string why) {
    // Never inside send(): the caller has not even got its handle yet.
    std::weak_ptr<bool> alive = alive_;
    runtime_.defer([alive, live = std::move(live), done = std::move(done), why = std::move(why)] {
        auto a = alive.lock();
        if (!a || !*a || !*live) return;
        *live = false;
        HttpResponse r;
        r.networkError = true;
        r.error = why;
        if (done) done(r);
    });
}

// Returns a handle on every path, refusals included; the caller learns of a failure through done.
// The handle and the transfer share the live flag.
HttpRequestHandle CurlHttpClient::send(HttpRequest request, Done done) {
    auto live = std::make_shared<bool>(true);
    HttpRequestHandle handle(live);

    auto url = Url::parse(request.url);
    if (!url) {
        Logger::warning("HTTP: not a URL, request refused");
        failLater(live, std::move(done), "bad URL");
        return handle;
    }
    if (url->scheme != "https" && url->scheme != "http") {
        Logger::warning("HTTP: scheme " + url->scheme + " refused");
        failLater(live, std::move(done), "unsupported scheme " + url->scheme);
        return handle;
    }
    if (url->scheme == "http" && !plainHttpAllowed(url->origin(), settings_.plainHttpOrigins)) {
        Logger::warning("HTTP: plain http to " + url->origin() + " refused");
        failLater(live, std::move(done), "plain http is not allowed for " + url->origin());
        return handle;
    }

    auto t = std::make_unique<Transfer>();
    t->live = live;
    t->done = std::move(done);
    t->what = describe(request, url);
    t->easy = curl_easy_init();
    if (!t->easy) {
        failLater(live, std::move(t->done), "cannot start a request");
        return handle;
    }
    CURL* e = t->easy;

    // A fragment is for the client alone and is not part of an HTTP request.
    url->fragment.clear();
    // GET carries its variables in the query, the other methods in a form-encoded body.
    if (request.method == HttpMethod::Get) {
        url->appendQuery(request.variables);
    } else {
        t->postData = Url::encodeForm(request.variables);
    }
    const std::string target = url->toString();
    // curl copies string options such as this one, so the local target may end with send().
    curl_easy_setopt(e, CURLOPT_URL, target.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as an ordinary 3xx response. Following it here would reach a target
    // that skipped the scheme and origin checks above.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its time-outs, which does not go well with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // The way back from curl's handle to the Transfer, read by poll() when a request ends.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->body);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // Our own timers on the runtime's clock end the request; curl's are the backstop.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.totalTimeoutMs));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!settings_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings_.caFile.c_str());

    if (request.method != HttpMethod::Get) {
        // This changes only the method word; the POST options below still make curl send the body.
        if (request.method == HttpMethod::Put) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->postData.size()));
        // Unlike the URL, the body is not copied by curl: postData must stay unchanged until the
        // transfer ends.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postData.c_str());
        t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
    }
    // No waiting for "100 Continue" before a body.
    t->headers = curl_slist_append(t->headers, "Expect:");
    if (!request.accept.empty()) t->headers = curl_slist_append(t->headers, ("Accept: " + request.accept).c_str());
    for (const auto& [name, value] : request.headers) {
        // A line break in a header would start a header (or a request) of its own.
        if (name.empty() || name.find_first_of("\r\n: ") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos) {
            Logger::warning("HTTP: malformed header dropped");
            // Only this header is left out; the request itself still goes.
            continue;
        }
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    // The timers may use the raw pointer because the transfer owns them and remove() cancels both
    // before it is freed.
    Transfer* raw = t.get();
    auto& sched = runtime_.scheduler();
    raw->connectTimer = ScopedTimer(sched, sched.setTimeout(settings_.connectTimeoutMs, [this, raw] {
        if (!raw->connected) {
            HttpResponse r;
            r.networkError = true;
            r.error = "connect time-out";
            finish(raw, std::move(r));
        }
    }));
    raw->totalTimer = ScopedTimer(sched, sched.setTimeout(settings_.totalTimeoutMs, [this, raw] {
        HttpResponse r;
        r.networkError = true;
        r.error = "time-out";
        finish(raw, std::move(r));
    }));

    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
        // t was not stored, so it ends with this return; the handler is moved out first to reach
        // failLater().
        failLater(live, std::move(t->done), "cannot start a request");
        return handle;
    }
    transfers_.push_back(std::move(t));
    return handle;
}

// Takes a transfer away from curl, its timers and the list, but frees it later from the loop.
void CurlHttpClient::remove(Transfer* t) {
    curl_multi_remove_handle(multi_, t->easy);
    t->connectTimer.cancel();
    t->totalTimer.cancel();
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [t](auto& p) { return p.get() == t; });
    if (it == transfers_.end()) return;
    // Moved out first: the transfer's own timer may be what is running now.
    std::unique_ptr<Transfer> doomed = std::move(*it);
    transfers_.erase(it);
    // The empty closure is just the owner: the transfer is freed when the runtime drops it. The
    // shared_ptr makes the closure copyable, which a unique_ptr would not.
    runtime_.defer([d = std::shared_ptr<Transfer>(std::move(doomed))] {});
}

// Ends a transfer, from poll() or from one of its timers. What is still needed is taken out before
// remove(), and the handler runs last because it may release the client. A cancelled request is
// removed without a call.
void CurlHttpClient::finish(Transfer* t, HttpResponse response) {
    auto live = t->live;
    Done done = std::move(t->done);
    const std::string what = t->what;
    remove(t);
    if (!*live) return;
    *live = false;
    if (response.networkError) Logger::warning("HTTP " + what + " failed: " + response.error);
    if (done) done(response);
}

void CurlHttpClient::poll() {
    // Cancelled or released requests stop at once.
    for (std::size_t i = 0; i < transfers_.size();) {
        if (!*transfers_[i]->live) {
            // remove() erases entry i, so the next transfer moves into its place and the index
            // stays.
            remove(transfers_[i].get());
            continue;
        }
        ++i;
    }
    if (transfers_.empty()) return;

    int running = 0;
    // Does what can be done now and returns without waiting for the network.
    curl_multi_perform(multi_, &running);

    // Gathered before any handler runs: removing a handle invalidates curl's messages, and a
    // handler may call send() and change transfers_.
    std::vector<std::pair<Transfer*, CURLcode>> ended;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        void* p = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&p));
        ended.emplace_back(static_cast<Transfer*>(p), m->data.result);
    }
    for (auto& t : transfers_) {
        if (t->connected) continue;
        curl_off_t pre = 0;
        // The pre-transfer time is set once the connection and any TLS handshake are done, so the
        // connect limit covers both; from here only the total limit runs.
        if (curl_easy_getinfo(t->easy, CURLINFO_PRETRANSFER_TIME_T, &pre) == CURLE_OK && pre > 0) {
            t->connected = true;
            t->connectTimer.cancel();
        }
    }

    // A local copy, because alive_ itself is gone once a handler releases the client.
    std::weak_ptr<bool> alive = alive_;
    // A handler may cancel a reply further down this list. That only clears its flag, so the
    // pointer here stays valid until finish() removes the transfer.
    for (auto& [t, code] : ended) {
        HttpResponse r;
        // CURLE_OK means a response arrived, whatever it says: a 404 is delivered with status 404
        // and networkError left unset.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            r.status = static_cast<int>(status);
            r.body = std::move(t->body);
        } else {
            r.networkError = true;
            // curl does not fill the error buffer for every failure; the general text for the code
            // then takes its place.
            r.error = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
            if (code == CURLE_OPERATION_TIMEDOUT) r.error = "time-out: " + r.error;
        }
        // Caught here, not by the loop: the replies after this one were read
        // already and would otherwise be left to end as time-outs.
        runtime_.invoke([&] { finish(t, std::move(r)); });
        // A caller may have released the whole client from its handler.
        auto a = alive.lock();
        if (!a || !*a) return;
    }
}

}  // namespace plat
