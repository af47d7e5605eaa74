/*
 * Runs the client end of a TLS session entirely in memory, so nothing here touches a socket.
 * Ciphertext enters through feed(), handshake() and then read() work on it, and takeOutgoing()
 * collects what must be sent. Since the handshake, writes, reads and shutdown can each leave bytes
 * in the outgoing buffer, the caller has to drain it after such steps or the peer waits. The first
 * handshake() call needs no input, as the client speaks first.
 */
#include "platform/net/TlsClient.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <algorithm>

namespace plat {

namespace {

// Taking the errors also removes them from OpenSSL's per-thread queue, so a second call returns an
// empty string.
std::string opensslErrors() {
    std::string s;
    while (unsigned long e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        if (!s.empty()) s += "; ";
        s += buf;
    }
    return s;
}

// inet_pton accepts no brackets, so "::1" passes and "[::1]" does not; create() strips them first.
bool isIpLiteral(const std::string& host) {
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

}  // namespace

std::unique_ptr<TlsClient> TlsClient::create(const std::string& hostName, const std::string& caFile,
                                             std::string& error) {
    // Owned from the start, so each early return lets the destructor free whatever was already
    // made.
    std::unique_ptr<TlsClient> c(new TlsClient());
    ERR_clear_error();
    c->ctx_ = SSL_CTX_new(TLS_client_method());
    if (!c->ctx_) {
        error = "TLS set-up failed: " + opensslErrors();
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(c->ctx_, TLS1_2_VERSION);
    // A client does not verify by default; with this flag and no callback, a bad chain makes the
    // handshake fail.
    SSL_CTX_set_verify(c->ctx_, SSL_VERIFY_PEER, nullptr);
    const bool trusted = caFile.empty() ? SSL_CTX_set_default_verify_paths(c->ctx_) == 1
                                        : SSL_CTX_load_verify_locations(c->ctx_, caFile.c_str(), nullptr) == 1;
    if (!trusted) {
        error = caFile.empty() ? "cannot load the system certificate store" : "cannot load the CA file " + caFile;
        ERR_clear_error();
        return nullptr;
    }
    c->ssl_ = SSL_new(c->ctx_);
    if (!c->ssl_) {
        error = "TLS set-up failed: " + opensslErrors();
        return nullptr;
    }
    std::string name = hostName;
    // "[::1]" becomes "::1", the form that both the address test and the certificate check take.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    X509_VERIFY_PARAM* param = SSL_get0_param(c->ssl_);
    // A certificate for "*.example.com" can still match, but one for "w*.example.com" cannot.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    bool named;
    if (isIpLiteral(name)) {
        // An address is checked against the certificate's IP entries and never sent as SNI.
        named = X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str()) == 1;
    } else {
        // SNI only tells the server which certificate to present; SSL_set1_host is what makes
        // verification compare the name. An empty name is refused because it would switch that
        // comparison off.
        named = !name.empty() && SSL_set_tlsext_host_name(c->ssl_, name.c_str()) == 1 &&
                SSL_set1_host(c->ssl_, name.c_str()) == 1;
    }
    if (!named) {
        error = "TLS: no usable host name to check";
        ERR_clear_error();
        return nullptr;
    }
    c->in_ = BIO_new(BIO_s_mem());
    c->out_ = BIO_new(BIO_s_mem());
    if (!c->in_ || !c->out_) {
        // Until SSL_set_bio runs, the session does not own these buffers, so the destructor would
        // not free them.
        if (c->in_) BIO_free(c->in_);
        if (c->out_) BIO_free(c->out_);
        c->in_ = c->out_ = nullptr;
        error = "TLS set-up failed";
        return nullptr;
    }
    // The memory buffer reports "retry" rather than end of input when empty.
    BIO_set_mem_eof_return(c->in_, -1);
    SSL_set_bio(c->ssl_, c->in_, c->out_);
    SSL_set_connect_state(c->ssl_);
    return c;
}

TlsClient::~TlsClient() {
    if (ssl_) SSL_free(ssl_);  // frees both buffers
    if (ctx_) SSL_CTX_free(ctx_);
}

void TlsClient::feed(const uint8_t* data, std::size_t n) {
    while (n > 0) {
        // BIO_write takes an int length, so 3 GiB would go in as three pieces of 1 GiB.
        const int chunk = static_cast<int>(std::min<std::size_t>(n, 1 << 30));
        const int w = BIO_write(in_, data, chunk);
        if (w <= 0) return;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

void TlsClient::setFailure(int sslResult) {
    // Must come before the error queue is emptied, because SSL_get_error looks at that queue too.
    const int e = SSL_get_error(ssl_, sslResult);
    const long verify = SSL_get_verify_result(ssl_);
    if (!done_ && verify != X509_V_OK) {
        error_ = std::string("certificate rejected: ") + X509_verify_cert_error_string(verify);
        ERR_clear_error();
        return;
    }
    std::string detail = opensslErrors();
    if (detail.empty()) detail = e == SSL_ERROR_SYSCALL ? "connection closed" : "error " + std::to_string(e);
    error_ = (done_ ? "TLS failure: " : "TLS handshake failed: ") + detail;
}

TlsClient::Result TlsClient::handshake() {
    if (done_) return Result::Done;
    ERR_clear_error();
    const int r = SSL_do_handshake(ssl_);
    if (r == 1) {
        done_ = true;
        return Result::Done;
    }
    const int e = SSL_get_error(ssl_, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return Result::WantMore;
    setFailure(r);
    return Result::Failed;
}

// Reads until OpenSSL has no complete record left, so it ends with WantMore, Closed or Failed and
// not Done. Plaintext committed before a Closed or Failed result stays in out and can still be
// used.
TlsClient::Result TlsClient::read(ByteQueue& out) {
    constexpr std::size_t CHUNK = 16384;  // one TLS record at most
    for (;;) {
        ERR_clear_error();
        const int r = SSL_read(ssl_, out.prepare(CHUNK), static_cast<int>(CHUNK));
        if (r > 0) {
            out.commit(static_cast<std::size_t>(r));
            continue;
        }
        const int e = SSL_get_error(ssl_, r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return Result::WantMore;
        if (e == SSL_ERROR_ZERO_RETURN) return Result::Closed;
        setFailure(r);
        return Result::Failed;
    }
}

// The memory buffer grows as needed, so a slow network does not stop this loop. With n at 0 it
// returns true without calling SSL_write, whose behaviour for zero bytes is undefined.
bool TlsClient::write(const uint8_t* data, std::size_t n) {
    while (n > 0) {
        ERR_clear_error();
        const int chunk = static_cast<int>(std::min<std::size_t>(n, 1 << 20));
        const int r = SSL_write(ssl_, data, chunk);
        if (r <= 0) {
            setFailure(r);
            return false;
        }
        data += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

void TlsClient::shutdown() {
    // Before the handshake is complete there is no session to end, and SSL_shutdown would only
    // report an error.
    if (done_) SSL_shutdown(ssl_);
    ERR_clear_error();
}

// Appends to out and leaves what it already held, so output from several steps can be gathered in
// order.
void TlsClient::takeOutgoing(std::vector<uint8_t>& out) {
    uint8_t buf[16384];
    for (;;) {
        const int r = BIO_read(out_, buf, sizeof buf);
        if (r <= 0) return;
        out.insert(out.end(), buf, buf + r);
    }
}

}  // namespace plat
