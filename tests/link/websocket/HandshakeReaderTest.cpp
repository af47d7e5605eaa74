/*
 * Checks how HandshakeReader judges the server's reply to a WebSocket opening request. Replies are
 * built as text, cut into pieces and passed through an InputBuffer, and the tests then compare the
 * verdict, the exact failure text and what is left in the buffer. They cover the accept value, the
 * status line and headers, the choice of subprotocol, the byte limit and the hiding of cookies in
 * text meant for logs. A reader serves one reply, so each run makes a new one.
 */
#include <gtest/gtest.h>

#include "link/websocket/HandshakeReader.h"

namespace okey::transport {
namespace {

// The key and accept value of RFC 6455's own example.
const std::string KEY = "dGhlIHNhbXBsZSBub25jZQ==";
const std::string ACCEPT = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";

// Ends each line with CR LF and adds the empty line that closes the header block. With no headers
// the result is the status line and that empty line.
std::string reply(const std::string& status, const std::vector<std::string>& headers) {
    std::string r = status + "\r\n";
    for (const auto& h : headers) r += h + "\r\n";
    return r + "\r\n";
}

// The headers that suffice for acceptance when no subprotocol is requested. It must stay below
// ACCEPT, since objects at namespace scope in one file are initialised in the order they are
// written.
const std::vector<std::string> GOOD = {"Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Accept: " + ACCEPT};

// Feeds the text in pieces and stops at the first verdict, so later pieces never reach the buffer.
// The caller owns the buffer and can look at what the reader left there. The chunk must not be
// zero, or the loop would not advance, and an empty text gives NeedMore.
HandshakeReader::Result run(HandshakeReader& r, const std::string& text, std::size_t chunk, InputBuffer& in) {
    HandshakeReader::Result result = HandshakeReader::Result::NeedMore;
    for (std::size_t p = 0; p < text.size(); p += chunk) {
        const std::string piece = text.substr(p, chunk);
        in.append(reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
        result = r.addData(in);
        if (result != HandshakeReader::Result::NeedMore) break;
    }
    return result;
}

TEST(HandshakeReader, DerivesTheAcceptValue) { EXPECT_EQ(HandshakeReader::acceptFor(KEY), ACCEPT); }

TEST(HandshakeReader, JudgesReplies) {
    struct Case {
        const char* name;
        std::string text;
        std::string failure;  // empty: accepted
    };
    // The list is taken by value, so the shared GOOD stays unchanged.
    auto with = [](std::vector<std::string> h, const std::string& extra) {
        h.push_back(extra);
        return h;
    };
    // The offending line follows this text as it was received, except for a cookie line, whose
    // value is replaced.
    const std::string headerError = "There was an error while parsing the following HTTP Header line:\n";
    // Each refusal case keeps the rest of the reply valid where it can, so the expected text
    // points to one rule. The 404 reply has no headers at all and must still be reported by its
    // status, which shows that the status is judged before missing headers. The second accept
    // header follows a correct one, so one match is not enough.
    const std::vector<Case> cases = {
        {"good", reply("HTTP/1.1 101 Switching Protocols", GOOD), ""},
        {"bare LF lines", "HTTP/1.1 101 Switching Protocols\nUpgrade: websocket\nConnection: Upgrade\n"
                          "Sec-WebSocket-Accept: " + ACCEPT + "\n\n", ""},
        {"lower-case http, no reason", reply("http/1.1 101", GOOD), ""},
        {"upgrade in capitals, no blank after colon, padded value",
         reply("HTTP/1.1 101 OK", {"Upgrade:WEBSOCKET", "connection: \tupgrade ", "Sec-WebSocket-Accept: " + ACCEPT}),
         ""},
        {"connection lists upgrade among tokens",
         reply("HTTP/1.1 101 OK", {"Upgrade: websocket", "Connection: keep-alive, Upgrade",
                                   "Sec-WebSocket-Accept: " + ACCEPT}), ""},
        {"value holding a colon and blank", reply("HTTP/1.1 101 OK", with(GOOD, "Date: Mon, 1 Jan 2026 10:00: 00")), ""},
        {"status 200", reply("HTTP/1.1 200 OK", GOOD),
         "An HTTP response code other than 101 was received.  Actual Response Code: 200 OK"},
        {"status 404 long reason", reply("HTTP/1.0 404 Not Found", {}),
         "An HTTP response code other than 101 was received.  Actual Response Code: 404 Not Found"},
        {"two-digit status", reply("HTTP/1.1 10 Short", GOOD), "Unable to find correctly-formed HTTP status line."},
        {"letter in status", reply("HTTP/1.1 1O1 Switching", GOOD), "Unable to find correctly-formed HTTP status line."},
        {"four-digit status", reply("HTTP/1.1 1010", GOOD), "Unable to find correctly-formed HTTP status line."},
        {"not http", reply("SSH-2.0-x", GOOD), "Unable to find correctly-formed HTTP status line."},
        {"line without a colon", reply("HTTP/1.1 101 OK", with(GOOD, "Garbage line")), headerError + "Garbage line"},
        {"blank before the colon", reply("HTTP/1.1 101 OK", with(GOOD, "X-Thing : 1")), headerError + "X-Thing : 1"},
        {"empty name", reply("HTTP/1.1 101 OK", with(GOOD, ": value")), headerError + ": value"},
        {"bad cookie line keeps its value out",
         reply("HTTP/1.1 101 OK", with(GOOD, "Set-Cookie sid=SECRET")), headerError + "Set-Cookie: <hidden>"},
        {"no upgrade", reply("HTTP/1.1 101 OK", {"Connection: Upgrade", "Sec-WebSocket-Accept: " + ACCEPT}),
         "The server response did not include a valid Upgrade: websocket header."},
        {"upgrade to something else",
         reply("HTTP/1.1 101 OK", {"Upgrade: h2c", "Connection: Upgrade", "Sec-WebSocket-Accept: " + ACCEPT}),
         "The server response did not include a valid Upgrade: websocket header."},
        {"connection close",
         reply("HTTP/1.1 101 OK", {"Upgrade: websocket", "Connection: close", "Sec-WebSocket-Accept: " + ACCEPT}),
         "The server response did not include a valid Connection: upgrade header."},
        {"connection token as a substring",
         reply("HTTP/1.1 101 OK", {"Upgrade: websocket", "Connection: upgrades", "Sec-WebSocket-Accept: " + ACCEPT}),
         "The server response did not include a valid Connection: upgrade header."},
        {"no accept", reply("HTTP/1.1 101 OK", {"Upgrade: websocket", "Connection: Upgrade"}),
         "Unable to validate server response for Sec-Websocket-Accept header."},
        {"accept in other case",
         reply("HTTP/1.1 101 OK", {"Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Accept: S3PPLMBITXAQ9KYGZZHZRBK+XOO="}),
         "Unable to validate server response for Sec-Websocket-Accept header."},
        {"a second, wrong accept", reply("HTTP/1.1 101 OK", with(GOOD, "Sec-WebSocket-Accept: x")),
         "Unable to validate server response for Sec-Websocket-Accept header."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole text at once and then one byte at a time: the verdict must not depend on how
        // the network splits the reply, even in the middle of a line end.
        for (std::size_t chunk : {c.text.size(), std::size_t(1)}) {
            HandshakeReader r(ACCEPT, {});
            InputBuffer in;
            const auto result = run(r, c.text, chunk, in);
            if (c.failure.empty()) {
                // The failure text is printed when a good reply is refused, which tells the reason
                // without a debugger.
                EXPECT_EQ(result, HandshakeReader::Result::Accepted) << r.failure();
            } else {
                EXPECT_EQ(result, HandshakeReader::Result::Failed);
                EXPECT_EQ(r.failure(), c.failure);
            }
        }
    }
}

TEST(HandshakeReader, ChoosesARequestedSubprotocol) {
    {
        // The server picks the second of two offers, so the reader has to search the list and not
        // just compare the first entry.
        HandshakeReader r(ACCEPT, {"chat", "superchat"});
        InputBuffer in;
        EXPECT_EQ(run(r, reply("HTTP/1.1 101 OK", [] {
                      auto h = GOOD;
                      h.push_back("Sec-WebSocket-Protocol: superchat");
                      h.push_back("Sec-WebSocket-Extensions: a; x=1, b");
                      return h;
                  }()), 1000, in),
                  HandshakeReader::Result::Accepted);
        EXPECT_EQ(r.serverProtocol(), "superchat");
        // Extensions are split at commas only. The parameter after the semicolon stays with its
        // extension, so two entries come out and not three.
        EXPECT_EQ(r.serverExtensions(), (std::vector<std::string>{"a; x=1", "b"}));
    }
    // Subprotocol names are compared with case: the server's Chat does not answer a request for
    // chat, although header names and the upgrade token ignore case.
    HandshakeReader r(ACCEPT, {"chat"});
    InputBuffer in;
    EXPECT_EQ(run(r, reply("HTTP/1.1 101 OK", [] {
                  auto h = GOOD;
                  h.push_back("Sec-WebSocket-Protocol: Chat");
                  return h;
              }()), 1000, in),
              HandshakeReader::Result::Failed);
    EXPECT_EQ(r.failure(), "The server can not respond in any of our requested protocols");
}

TEST(HandshakeReader, LeavesBytesAfterTheBlockForTheFrames) {
    HandshakeReader r(ACCEPT, {});
    InputBuffer in;
    // The four extra bytes are a finished text frame holding "hi", arriving in the same piece as
    // the reply. A server may send its first frame that early, and a reader that took these bytes
    // would lose it.
    EXPECT_EQ(run(r, reply("HTTP/1.1 101 OK", GOOD) + "\x81\x02hi", 4096, in), HandshakeReader::Result::Accepted);
    EXPECT_EQ(in.available(), 4u);
    EXPECT_EQ(in.readByte(), 0x81);
}

TEST(HandshakeReader, EnforcesTheByteLimitAsBytesArrive) {
    const std::size_t limit = HandshakeReader::MAX_HANDSHAKE_BYTES;
    const std::string failure = "Received more than 10240 bytes during handshake.";
    {
        // No line end at all: refused at the first byte past the limit, the rest left unread.
        HandshakeReader r(ACCEPT, {});
        InputBuffer in;
        // With the limit of 10240 named in the failure text, 10340 bytes go in. The reader takes
        // 10241, just enough to know that the limit is passed, and leaves 99.
        const std::string flood(limit + 100, 'A');
        in.append(reinterpret_cast<const uint8_t*>(flood.data()), flood.size());
        EXPECT_EQ(r.addData(in), HandshakeReader::Result::Failed);
        EXPECT_EQ(r.failure(), failure);
        EXPECT_EQ(r.bytesReceived(), limit + 1);
        EXPECT_EQ(in.available(), 99u);
    }
    // A reply of exactly the limit passes; one byte more does not.
    for (std::size_t size : {limit, limit + 1}) {
        const std::string head = reply("HTTP/1.1 101 OK", GOOD);
        std::string padding = "X-Pad: ";
        // Solves for the filler that gives the exact total: the head, the pad header's name, the
        // filler and one more CR LF. The head has 112 bytes, so a total of 10240 needs 10240 - 112
        // - 8 - 2 = 10118 filler bytes.
        const std::size_t fill = size - head.size() - padding.size() - 2;
        padding += std::string(fill, 'p') + "\r\n";
        // The head's closing empty line is cut off and added again after the padding, as the
        // padding would otherwise lie outside the header block.
        const std::string text = head.substr(0, head.size() - 2) + padding + "\r\n";
        ASSERT_EQ(text.size(), size);
        HandshakeReader r(ACCEPT, {});
        InputBuffer in;
        // Pieces of 977 bytes do not divide the limit evenly, so the count has to carry over
        // between calls and the limit is met in the middle of a piece.
        const auto result = run(r, text, 977, in);
        EXPECT_EQ(result, size == limit ? HandshakeReader::Result::Accepted : HandshakeReader::Result::Failed)
            << r.failure();
    }
}

TEST(HandshakeReader, LoggableLinesHideCookies) {
    HandshakeReader r(ACCEPT, {});
    InputBuffer in;
    auto h = GOOD;
    // A well-formed cookie header this time, in an accepted reply, whereas the table above covers
    // a malformed one in a failure text.
    h.push_back("Set-Cookie: sid=SECRET; HttpOnly");
    ASSERT_EQ(run(r, reply("HTTP/1.1 101 OK", h), 5000, in), HandshakeReader::Result::Accepted);
    std::string all;
    for (const auto& l : r.loggableLines()) all += l + "\n";
    EXPECT_EQ(all.find("SECRET"), std::string::npos) << all;
    // Looking only for the missing secret would also pass if the line were dropped, so the masked
    // line must be there too.
    EXPECT_NE(all.find("Set-Cookie: <hidden>"), std::string::npos) << all;
}

}  // namespace
}  // namespace okey::transport
