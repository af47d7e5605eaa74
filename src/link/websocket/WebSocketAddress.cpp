/*
 * Takes a WebSocket address apart, checks it, and writes the HTTP upgrade request from the result.
 * parse() refuses control characters first, then works from left to right through scheme,
 * authority and port to path and query, which pass through encodeUriPart(). buildOpeningRequest()
 * and uri() only join the stored fields and check nothing again, so they count on an address that
 * came from parse().
 */
#include "link/websocket/WebSocketAddress.h"

#include <stdexcept>

namespace okey::transport {

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The unsigned parameter matters: a UTF-8 byte such as 0xC3 could be negative as a plain char and
// would then count as below 0x20.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// RFC 3986 pchar without '%', plus '/' (and '?' in a query).
bool keepsAsIs(char c, bool query) {
    if (isAlnum(c)) return true;
    if (std::string_view("-._~!$&'()*+,;=:@/").find(c) != std::string_view::npos) return true;
    return query && c == '?';
}

bool isHostChar(char c) { return isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

}  // namespace

// Works byte by byte, so a multi-byte UTF-8 character gets one escape per byte: C3 A7 becomes
// %C3%A7. A '%' is kept only with two hex digits behind it: "%2F" stays, "%zz" becomes "%25zz" and
// a trailing "%4" becomes "%254".
std::string encodeUriPart(std::string_view text, bool query) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (keepsAsIs(c, query)) {
            out.push_back(c);
        } else if (c == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            out.append(text.substr(i, 3));
            i += 2;
        } else {
            const auto b = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(HEX[b >> 4]);
            out.push_back(HEX[b & 0x0F]);
        }
    }
    return out;
}

WebSocketAddress WebSocketAddress::parse(std::string_view address) {
    // A CR or LF here would end the request line early and let the rest of the
    // address write headers of its own.
    for (char c : address)
        if (isControl(static_cast<unsigned char>(c)))
            throw std::invalid_argument("WebSocket address contains a control character");

    WebSocketAddress a;
    const std::size_t colon = address.find(':');
    std::string scheme(address.substr(0, colon == std::string_view::npos ? address.size() : colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (scheme == "wss") {
        a.secure = true;
    } else if (scheme != "ws") {
        throw std::invalid_argument("Unsupported scheme: " + scheme);
    }
    // With no colon at all, as in "ws", npos + 1 wraps to 0; rest is then the whole address and
    // fails the "//" test.
    std::string_view rest = address.substr(colon + 1);
    if (!rest.starts_with("//")) throw std::invalid_argument("WebSocket address without a host");
    rest.remove_prefix(2);

    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    // User info up to the last '@' is dropped and reaches neither the Host header nor uri().
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view portText;
    // An IPv6 literal has colons of its own, so the port is looked for only behind the ']':
    // "[::1]:8080" gives host "[::1]", connectHost "::1" and port text "8080".
    if (authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) throw std::invalid_argument("WebSocket address with a bad host");
        a.host = std::string(authority.substr(0, close + 1));
        a.connectHost = std::string(authority.substr(1, close - 1));
        for (char c : a.connectHost)
            if (!isHex(c) && c != ':' && c != '.') throw std::invalid_argument("WebSocket address with a bad host");
        std::string_view after = authority.substr(close + 1);
        if (after.starts_with(":")) portText = after.substr(1);
        else if (!after.empty()) throw std::invalid_argument("WebSocket address with a bad host");
    } else {
        const std::size_t portColon = authority.find(':');
        a.host = std::string(authority.substr(0, portColon));
        if (portColon != std::string_view::npos) portText = authority.substr(portColon + 1);
        for (char c : a.host)
            if (!isHostChar(c)) throw std::invalid_argument("WebSocket address with a bad host");
        a.connectHost = a.host;
    }
    if (a.connectHost.empty()) throw std::invalid_argument("WebSocket address without a host");

    // A port that does not read as a decimal number other than 0 means the default.
    a.port = a.defaultPort();
    uint32_t port = 0;
    bool digits = !portText.empty();
    // The range is checked after each digit, so port cannot wrap however long the text is. "8080"
    // is taken, "65536" throws, and "80a" leaves the default.
    for (char c : portText) {
        if (c < '0' || c > '9') {
            digits = false;
            break;
        }
        port = port * 10 + static_cast<uint32_t>(c - '0');
        if (port > 65535) throw std::invalid_argument("WebSocket address with a bad port");
    }
    if (digits && port != 0) a.port = static_cast<uint16_t>(port);

    // The fragment is cut before the query is looked for, since a '?' behind the '#' belongs to
    // the fragment.
    const std::size_t fragment = rest.find('#');
    if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
    const std::size_t question = rest.find('?');
    const std::string_view path = rest.substr(0, question);
    a.resource = path.empty() ? "/" : encodeUriPart(path, false);
    // A '?' with nothing behind it is left out: "/a?" gives "/a".
    if (question != std::string_view::npos && question + 1 < rest.size()) {
        a.resource += "?" + encodeUriPart(rest.substr(question + 1), true);
    }
    return a;
}

// The default follows secure: port 443 is left out for wss but written as ":443" for ws.
std::string WebSocketAddress::hostHeader() const {
    return port == defaultPort() ? host : host + ":" + std::to_string(port);
}

std::string WebSocketAddress::uri() const { return (secure ? "wss://" : "ws://") + hostHeader() + resource; }

std::string buildOpeningRequest(const WebSocketAddress& address, const std::string& base64Key,
                                const std::string& origin, const std::vector<std::string>& protocols) {
    std::string r;
    r += "GET " + address.resource + " HTTP/1.1\r\n";
    r += "Host: " + address.hostHeader() + "\r\n";
    r += "Upgrade: websocket\r\n";
    r += "Connection: Upgrade\r\n";
    r += "Sec-WebSocket-Key: " + base64Key + "\r\n";
    if (!origin.empty()) r += "Origin: " + origin + "\r\n";
    r += "Sec-WebSocket-Version: 13\r\n";
    if (!protocols.empty()) {
        r += "Sec-WebSocket-Protocol: ";
        for (std::size_t i = 0; i < protocols.size(); ++i) r += (i ? ", " : "") + protocols[i];
        r += "\r\n";
    }
    // The empty line ends the headers; without it the server would wait for more of them.
    r += "\r\n";
    return r;
}

}  // namespace okey::transport
