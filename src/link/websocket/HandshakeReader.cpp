/*
 * Judges a server's reply to a WebSocket opening request. addData() collects bytes in text_ until
 * an empty line closes the header block, then judge() checks the status line and the headers and
 * either records the agreed protocol and extensions or gives fail() a reason. The verdict stays in
 * result_, so one object serves one reply and a new connection needs a new object. The free
 * helpers split lists, compare names without regard to ASCII case and mask lines that begin with a
 * cookie name.
 */
#include "link/websocket/HandshakeReader.h"

#include <string_view>

#include "platform/net/Crypto.h"

namespace okey::transport {

namespace {

// The server appends this same RFC 6455 text to the key it received, so a change here would make
// each correct reply fail the accept check.
constexpr const char* ACCEPT_GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Changes only A to Z and ignores the locale; other bytes pass through as they are.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// RFC 7230 tchar: a field name is one token, no blanks before the colon.
bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c)) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::vector<std::string> splitList(std::string_view value) {
    std::vector<std::string> items;
    while (true) {
        // Without a further comma find() gives npos, substr(0, npos) takes the whole rest, and the
        // loop ends after that item. Empty items are skipped: "a, ,b" yields "a" and "b".
        const std::size_t comma = value.find(',');
        const std::string_view item = trimBlanks(value.substr(0, comma));
        if (!item.empty()) items.emplace_back(item);
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return items;
}

bool isCookieLine(std::string_view line, std::size_t& nameLength) {
    // Ten characters cover the longer name, "set-cookie". The prefix match needs no colon, so a
    // malformed cookie line quoted in a failure is masked too.
    const std::string l = lower(line.substr(0, 10));
    for (std::string_view name : {std::string_view("set-cookie"), std::string_view("cookie")}) {
        if (l.starts_with(name)) {
            nameLength = name.size();
            return true;
        }
    }
    return false;
}

// Cookies never reach a log or a failure text.
std::string safeLine(std::string_view line) {
    std::size_t nameLength = 0;
    if (isCookieLine(line, nameLength)) return std::string(line.substr(0, nameLength)) + ": <hidden>";
    return std::string(line);
}

}  // namespace

HandshakeReader::HandshakeReader(std::string expectedAccept, std::vector<std::string> protocols)
    : expectedAccept_(std::move(expectedAccept)), protocols_(std::move(protocols)) {}

std::string HandshakeReader::acceptFor(const std::string& base64Key) {
    // Hashes the key as base64 text, not the bytes it encodes. The 20-byte SHA-1 digest becomes 28
    // base64 characters.
    const auto digest = plat::crypto::sha1(base64Key + ACCEPT_GUID);
    return plat::crypto::base64Encode(digest.data(), digest.size());
}

// The reason must own its characters: text_ is cleared here, and the views judge() holds point
// into it.
HandshakeReader::Result HandshakeReader::fail(std::string reason) {
    failure_ = std::move(reason);
    result_ = Result::Failed;
    text_.clear();
    return result_;
}

HandshakeReader::Result HandshakeReader::addData(ByteInput& input) {
    // The verdict is final: later calls return it and take nothing more from the input.
    if (result_ != Result::NeedMore) return result_;
    while (!input.empty()) {
        // Taken one at a time because ByteInput offers no way to put a byte back.
        const char c = static_cast<char>(input.readByte());
        text_.push_back(c);
        ++bytesReceived_;
        // Counted per byte, so a reply without line ends cannot grow past the limit.
        if (bytesReceived_ > MAX_HANDSHAKE_BYTES) {
            // Byte 10241 fails even if it would have completed the block; a reply of exactly 10240
            // bytes can still pass.
            return fail("Received more than " + std::to_string(MAX_HANDSHAKE_BYTES) + " bytes during handshake.");
        }
        if (c != '\n') continue;
        const std::size_t n = text_.size();
        // Accepts bare LF as well as CRLF line ends: the block closes on "\n\n" or "\n\r\n". The
        // length tests keep the indexes inside text_.
        const bool blockEnds =
            (n >= 2 && text_[n - 2] == '\n') || (n >= 3 && text_[n - 2] == '\r' && text_[n - 3] == '\n');
        if (blockEnds) return judge();
    }
    return Result::NeedMore;
}

HandshakeReader::Result HandshakeReader::judge() {
    // These views point into text_ and must not be used once it is cleared.
    std::vector<std::string_view> lines;
    {
        std::string_view rest(text_);
        while (!rest.empty()) {
            const std::size_t lf = rest.find('\n');
            std::string_view line = rest.substr(0, lf);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty()) break;  // the empty line that ends the block
            lines.push_back(line);
            if (lf == std::string_view::npos) break;
            rest.remove_prefix(lf + 1);
        }
    }

    const std::string_view status = lines.empty() ? std::string_view() : lines.front();
    // In "HTTP/1.1 101 Switching Protocols" the version digits are at 5 and 7, blanks at 8 and 12,
    // the code at 9 to 11 and the reason from 13. The length test comes first because the fixed
    // indexes rely on it.
    const bool statusOk = status.size() >= 12 && lower(status.substr(0, 5)) == "http/" && isDigit(status[5]) &&
                          status[6] == '.' && isDigit(status[7]) && status[8] == ' ' && isDigit(status[9]) &&
                          isDigit(status[10]) && isDigit(status[11]) && (status.size() == 12 || status[12] == ' ');
    if (!statusOk) return fail("Unable to find correctly-formed HTTP status line.");
    loggableLines_.emplace_back(status);

    const std::string_view code = status.substr(9, 3);
    // A status line may end right after the code; substr(13) on those 12 characters would throw.
    const std::string_view reason = status.size() > 13 ? status.substr(13) : std::string_view();
    if (code != "101") {
        return fail("An HTTP response code other than 101 was received.  Actual Response Code: " + std::string(code) +
                    " " + std::string(reason));
    }

    bool upgradeSeen = false;
    bool connectionSeen = false;
    bool acceptSeen = false;
    bool acceptWrong = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t colon = line.find(':');
        bool nameOk = colon != std::string_view::npos && colon > 0;
        // A blank is no token character, so "Upgrade : websocket" is refused.
        for (std::size_t k = 0; nameOk && k < colon; ++k) nameOk = isTokenChar(line[k]);
        if (!nameOk) return fail("There was an error while parsing the following HTTP Header line:\n" + safeLine(line));

        const std::string name = lower(line.substr(0, colon));
        const std::string_view value = trimBlanks(line.substr(colon + 1));
        loggableLines_.push_back(safeLine(line));

        if (name == "upgrade") {
            if (lower(value) == "websocket") upgradeSeen = true;
        } else if (name == "connection") {
            // Connection is a list, so "keep-alive, Upgrade" counts; Upgrade above must be the
            // single value.
            for (const std::string& token : splitList(value))
                if (lower(token) == "upgrade") connectionSeen = true;
        } else if (name == "sec-websocket-extensions") {
            for (std::string& item : splitList(value)) serverExtensions_.push_back(std::move(item));
        } else if (name == "sec-websocket-accept") {
            acceptSeen = true;
            // Compared exactly, since base64 is case-sensitive. One wrong value among repeated
            // headers is enough to refuse the reply.
            if (value != expectedAccept_) acceptWrong = true;
        } else if (name == "sec-websocket-protocol" && !protocols_.empty()) {
            // Only a protocol we asked for is taken, by exact match; any other leaves
            // serverProtocol_ empty, which fails below.
            for (const std::string& p : protocols_)
                if (p == value) serverProtocol_ = p;
        }
    }

    // Tested after the loop because headers may come in any order.
    if (!upgradeSeen) return fail("The server response did not include a valid Upgrade: websocket header.");
    if (!connectionSeen) return fail("The server response did not include a valid Connection: upgrade header.");
    if (!acceptSeen || acceptWrong) return fail("Unable to validate server response for Sec-Websocket-Accept header.");
    if (!protocols_.empty() && serverProtocol_.empty())
        return fail("The server can not respond in any of our requested protocols");

    text_.clear();
    result_ = Result::Accepted;
    return result_;
}

}  // namespace okey::transport
