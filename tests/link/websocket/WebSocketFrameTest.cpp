/*
 * Tests WebSocketFrame in both directions against the separate encoder and decoder of the test
 * helpers. For reading, server frames go through an InputBuffer into addData(), which answers true
 * once the frame is complete or refused, so the flags must be checked to tell which. For writing,
 * send() appends a client frame to a byte vector, which is decoded again and compared. The sizes
 * sit on the borders between the length forms and at the configured frame limit.
 */
#include <gtest/gtest.h>

#include "link/websocket/WebSocketFrame.h"
#include "link/websocket/FrameBytes.h"

namespace okey::transport {
namespace {

using testing::decodeClientFrames;
using testing::serverFrame;
using testing::serverHeader;

// The bytes run 3, 10, 17 and so on, and repeat only after 256 positions, so a shifted, lost or
// doubled byte shows up in a comparison.
std::vector<uint8_t> filled(std::size_t n) {
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
    return v;
}

// Feeds bytes in pieces of `chunk` (0 = all at once); returns how many
// addData calls answered true before the last piece went in.
bool feed(WebSocketFrame& f, const std::vector<uint8_t>& bytes, std::size_t chunk, const WebSocketConfig& config,
          int& earlyTrue) {
    InputBuffer in;
    earlyTrue = 0;
    // The step must not be zero, or the loop below would never advance, even for empty input.
    if (chunk == 0) chunk = bytes.size() ? bytes.size() : 1;
    bool done = false;
    for (std::size_t p = 0; p < bytes.size(); p += chunk) {
        const bool last = p + chunk >= bytes.size();
        // The last piece may be shorter than the rest: 10 bytes in steps of 3 end with a piece of
        // 1.
        in.append(bytes.data() + p, std::min(chunk, bytes.size() - p));
        done = f.addData(in, config);
        if (done && !last) ++earlyTrue;
    }
    // Without any bytes the loop does not run, and the frame is still asked once.
    if (bytes.empty()) done = f.addData(in, config);
    // The frame has to consume all its bytes. Since the buffer is local, a remainder would be lost
    // with it.
    EXPECT_EQ(in.available(), 0u);
    return done;
}

TEST(WebSocketFrameReader, ReadsEveryLengthFormInAnyPieces) {
    const WebSocketConfig config;
    // 125 is the last length held in the second byte, 126 the first that needs two more, 65535 the
    // last of those and 65536 the first that needs eight. An empty payload completes with the
    // header alone.
    for (std::size_t n : {0u, 1u, 125u, 126u, 65535u, 65536u}) {
        const auto payload = filled(n);
        const auto bytes = serverFrame(WebSocketOpcode::BINARY_FRAME, payload);
        // With pieces of 1 and 3 bytes the cuts also fall inside the length field, so a partly
        // received header must survive between calls.
        for (std::size_t chunk : {0u, 1u, 3u, 1000u}) {
            if (chunk == 1 && n > 70000) continue;
            SCOPED_TRACE("length " + std::to_string(n) + " chunk " + std::to_string(chunk));
            WebSocketFrame f;
            int early = 0;
            ASSERT_TRUE(feed(f, bytes, chunk, config, early));
            EXPECT_EQ(early, 0) << "completed before its last byte arrived";
            EXPECT_FALSE(f.protocolError || f.frameTooLarge) << f.dropReason;
            EXPECT_TRUE(f.fin);
            EXPECT_EQ(f.opcode, WebSocketOpcode::BINARY_FRAME);
            EXPECT_EQ(f.length(), n);
            EXPECT_EQ(f.binaryPayload, payload);
        }
    }
}

TEST(WebSocketFrameReader, LastPayloadByteInALaterPieceCompletesTheFrame) {
    const WebSocketConfig config;
    InputBuffer in;
    WebSocketFrame f;
    const auto bytes = serverFrame(WebSocketOpcode::TEXT_FRAME, "x");
    // These two bytes are the full header, 0x81 and a length of 1, which leaves the reader waiting
    // for a single payload byte.
    in.append(bytes.data(), 2);
    EXPECT_FALSE(f.addData(in, config));
    EXPECT_EQ(f.stage(), WebSocketFrame::WAITING_FOR_PAYLOAD);
    in.append(bytes.data() + 2, 1);
    EXPECT_TRUE(f.addData(in, config));
    EXPECT_EQ(f.stage(), WebSocketFrame::COMPLETE);
}

TEST(WebSocketFrameReader, RefusesBadHeadersInOrder) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool tooLarge;
        std::string reason;
    };
    // The first ping breaks three rules at once, being masked, longer than 125 and unfinished, and
    // only the mask may be reported. A length of 2^32 has a lower half of zero, so a reader that
    // dropped the upper half would take it for an empty frame.
    const std::vector<Case> cases = {
        {"masked", serverFrame(1, filled(3), true, 0, true), false,
         "Received an illegal masked frame from the server."},
        // masked is judged before the control-frame rules
        {"masked oversized ping", {0x09, 0x80 | 126, 0, 200}, false,
         "Received an illegal masked frame from the server."},
        {"ping of 126", serverFrame(WebSocketOpcode::PING, filled(126)), false,
         "Illegal control frame larger than 125 bytes."},
        {"unfinished ping", serverFrame(WebSocketOpcode::PING, filled(1), false), false,
         "Received illegal fragmented control message."},
        {"64-bit upper half", serverHeader(1, uint64_t(1) << 32), true, "Unsupported 64-bit length frame received."},
        // would pass a 32-bit check after wrapping
        {"64-bit huge", serverHeader(1, 0xFFFFFFFFFFFFFFFFull), true, "Unsupported 64-bit length frame received."},
        {"over the frame limit", serverHeader(1, 1048577), true,
         "Received frame size of 1048577exceeds maximum accepted frame size of 1048576"},
        {"lower half near 4 GiB", serverHeader(1, 0xFFFFFFFFull), true,
         "Received frame size of 4294967295exceeds maximum accepted frame size of 1048576"},
    };
    const WebSocketConfig config;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocketFrame f;
        InputBuffer in;
        in.append(c.bytes);
        // The entries made from a bare header have no payload behind them, so the refusal must
        // come from the header and not wait for data that may never arrive.
        ASSERT_TRUE(f.addData(in, config));
        EXPECT_EQ(f.frameTooLarge, c.tooLarge);
        // A refusal sets one of the two flags and not the other, so the caller can tell a broken
        // rule from a size it will not take.
        EXPECT_EQ(f.protocolError, !c.tooLarge);
        EXPECT_EQ(f.dropReason, c.reason);
        EXPECT_LE(f.dropReason.size(), 111u);
    }
}

TEST(WebSocketFrameReader, AcceptsAFrameOfExactlyTheLimit) {
    const WebSocketConfig config;
    WebSocketFrame f;
    InputBuffer in;
    // 1048576 is the default limit, as the refusal texts in the test above show. The limit itself
    // is allowed, and 1048577 is the first size refused.
    const auto header = serverHeader(1, 1048576);
    in.append(header);
    EXPECT_FALSE(f.addData(in, config)) << f.dropReason;  // waits for the payload, no refusal
    in.append(std::vector<uint8_t>(1048576, 'a'));
    ASSERT_TRUE(f.addData(in, config));
    EXPECT_FALSE(f.frameTooLarge);
    EXPECT_EQ(f.binaryPayload.size(), 1048576u);
}

TEST(WebSocketFrameWriter, UsesTheShortestLengthFormAndMasksEveryByte) {
    struct Case {
        std::size_t n;
        std::size_t header;  // with the 4 key bytes
    };
    // The header is 2 bytes, plus 0, 2 or 8 of length, plus 4 of key: 6, 8 or 14. Payloads of 3
    // and 7 bytes do not fill the last round of the four-byte key, so the leftover bytes are
    // checked as well.
    for (const Case c : {Case{0, 6}, Case{3, 6}, Case{7, 6}, Case{125, 6}, Case{126, 8}, Case{65535, 8},
                         Case{65536, 14}}) {
        SCOPED_TRACE(c.n);
        WebSocketFrame f;
        f.fin = true;
        f.opcode = WebSocketOpcode::TEXT_FRAME;
        f.mask = true;
        f.binaryPayload = filled(c.n);
        std::vector<uint8_t> out;
        f.send(out);
        bool ok = false;
        const auto frames = decodeClientFrames(out, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].headerSize, c.header);
        EXPECT_TRUE(frames[0].masked);
        EXPECT_TRUE(frames[0].fin);
        // The decoded bytes are compared with the frame's own payload after sending, so send()
        // must mask a copy and leave the payload as it was.
        EXPECT_EQ(frames[0].payload, f.binaryPayload);
        // The length was never set here, so it has to come from the payload while sending.
        EXPECT_EQ(f.length(), c.n);
    }
}

TEST(WebSocketFrameWriter, DrawsAFreshKeyForEachFrame) {
    std::vector<std::vector<uint8_t>> keys;
    for (int i = 0; i < 4; ++i) {
        WebSocketFrame f;
        f.fin = true;
        f.opcode = WebSocketOpcode::BINARY_FRAME;
        f.mask = true;
        f.binaryPayload = std::vector<uint8_t>(8, 0);  // zero payload shows the key itself
        std::vector<uint8_t> out;
        f.send(out);
        // A payload of 8 bytes needs no extended length, so the key lies at bytes 2 to 5 and the
        // payload starts at 6.
        keys.emplace_back(out.begin() + 2, out.begin() + 6);
        // A zero byte XORed with a key byte gives the key byte, so the first four payload bytes
        // must repeat the key.
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 6, out.begin() + 10), keys.back());
    }
    // Four equal 32-bit keys from a sound source would be a 2^-96 event.
    EXPECT_FALSE(keys[0] == keys[1] && keys[1] == keys[2] && keys[2] == keys[3]);
}

TEST(WebSocketFrameWriter, WritesCloseStatusAndRefusesBadControlFrames) {
    WebSocketFrame close;
    close.fin = true;
    close.opcode = WebSocketOpcode::CONNECTION_CLOSE;
    // The status is kept apart from the reason and written before it in the payload, high byte
    // first: 1009 becomes 0x03 0xF1, followed by the text.
    close.closeStatus = 1009;
    close.binaryPayload = testing::bytesOf("too big");
    close.mask = true;
    std::vector<uint8_t> out;
    close.send(out);
    const auto frames = decodeClientFrames(out);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(testing::closeCodeOf(frames[0]), 1009);
    EXPECT_EQ(testing::closeReasonOf(frames[0]), "too big");

    WebSocketFrame big;
    big.fin = true;
    big.opcode = WebSocketOpcode::PING;
    // One byte over what a control frame may carry. The frame is finished, so its size is the only
    // thing wrong with it.
    big.binaryPayload = filled(126);
    std::vector<uint8_t> none;
    EXPECT_THROW(big.send(none), std::length_error);
    WebSocketFrame unfinished;
    // Here fin is left unset and the payload empty, so the refusal is about fragmentation and not
    // about size.
    unfinished.opcode = WebSocketOpcode::PONG;
    EXPECT_THROW(unfinished.send(none), std::logic_error);
    // A refused frame must leave the output untouched, as half a header in the stream would garble
    // whatever is sent after it.
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace okey::transport
