/*
 * Turns received bytes into one frame, and one frame into bytes to send. addData() is a resumable
 * state machine: stage_ tells which part comes next, and a part is read only when all its bytes
 * are there, so a call that returns false loses nothing. send() ignores the stage, works from the
 * public fields and appends header, key and payload to the caller's buffer.
 */
#include "link/websocket/WebSocketFrame.h"

#include <array>
#include <stdexcept>

#include "platform/net/Crypto.h"

namespace okey::transport {

// Returns true so that addData() can refuse and finish in one statement; the flag also makes later
// calls return at once. A caller that gets true must check both flags before using the payload.
bool WebSocketFrame::refuse(bool tooLarge, std::string reason) {
    (tooLarge ? frameTooLarge : protocolError) = true;
    dropReason = std::move(reason);
    return true;
}

bool WebSocketFrame::addData(ByteInput& input, const WebSocketConfig& config) {
    if (protocolError || frameTooLarge || stage_ == COMPLETE) return true;

    // The steps are separate ifs, not an else chain, so one call can run from header to payload.
    // The bytes 0x81 0x05 give fin, opcode 1 and length 5.
    if (stage_ == NEW_FRAME) {
        if (input.available() < 2) return false;
        const uint8_t b0 = input.readByte();
        const uint8_t b1 = input.readByte();
        fin = (b0 & 0x80) != 0;
        rsv1 = (b0 & 0x40) != 0;
        rsv2 = (b0 & 0x20) != 0;
        rsv3 = (b0 & 0x10) != 0;
        opcode = b0 & 0x0F;
        mask = (b1 & 0x80) != 0;
        const uint8_t len7 = b1 & 0x7F;

        if (mask) return refuse(false, "Received an illegal masked frame from the server.");
        if (isControl(opcode) && len7 > 125)
            return refuse(false, "Illegal control frame larger than 125 bytes.");
        if (isControl(opcode) && !fin) return refuse(false, "Received illegal fragmented control message.");

        if (len7 == 126) {
            stage_ = WAITING_FOR_16_BIT_LENGTH;
        } else if (len7 == 127) {
            stage_ = WAITING_FOR_64_BIT_LENGTH;
        } else {
            length_ = len7;
            stage_ = WAITING_FOR_PAYLOAD;
        }
    }

    if (stage_ == WAITING_FOR_16_BIT_LENGTH) {
        if (input.available() < 2) return false;
        length_ = input.readUnsignedShort();
        stage_ = WAITING_FOR_PAYLOAD;
    }

    if (stage_ == WAITING_FOR_64_BIT_LENGTH) {
        if (input.available() < 8) return false;
        // The length is read as two 32-bit halves; a high half other than 0 means 4 GiB or more.
        const uint64_t high = input.readUnsignedInt();
        const uint64_t low = input.readUnsignedInt();
        if (high != 0) return refuse(true, "Unsupported 64-bit length frame received.");
        length_ = low;
        stage_ = WAITING_FOR_PAYLOAD;
    }

    if (stage_ == WAITING_FOR_PAYLOAD) {
        // Tested before the wait for the payload, so an oversized frame is refused on its header
        // alone.
        if (length_ > config.maxReceivedFrameSize) {
            return refuse(true, "Received frame size of " + std::to_string(length_) +
                                    "exceeds maximum accepted frame size of " +
                                    std::to_string(config.maxReceivedFrameSize));
        }
        // The payload is taken in one piece once all of it is buffered.
        if (input.available() < length_) return false;
        binaryPayload = input.take(static_cast<std::size_t>(length_));
        stage_ = COMPLETE;
    }
    return true;
}

void WebSocketFrame::send(std::vector<uint8_t>& out) {
    std::vector<uint8_t> payload;
    // The status goes out high byte first: 1000 is 0x03E8, sent as 03 E8. Its two bytes count
    // towards the 125 checked below, which leaves 123 for the reason.
    if (opcode == WebSocketOpcode::CONNECTION_CLOSE) {
        payload.reserve(2 + binaryPayload.size());
        payload.push_back(static_cast<uint8_t>((closeStatus >> 8) & 0xFF));
        payload.push_back(static_cast<uint8_t>(closeStatus & 0xFF));
        payload.insert(payload.end(), binaryPayload.begin(), binaryPayload.end());
    }
    const std::vector<uint8_t>& body = opcode == WebSocketOpcode::CONNECTION_CLOSE ? payload : binaryPayload;
    length_ = body.size();

    if (isControl(opcode)) {
        if (length_ > 125) throw std::length_error("Illegal control frame longer than 125 bytes");
        if (!fin) throw std::logic_error("Control frames must not be fragmented.");
    }

    std::array<uint8_t, 4> key{0, 0, 0, 0};
    if (mask && !useNullMask) {
        // RFC 6455 asks for keys an intermediary cannot predict.
        const std::vector<uint8_t> fresh = plat::crypto::secureRandomBytes(4);
        for (int i = 0; i < 4; ++i) key[i] = fresh[i];
    }

    // 14 is the largest header: 2 bytes, 8 of extended length and 4 of key.
    out.reserve(out.size() + 14 + body.size());
    out.push_back(static_cast<uint8_t>((fin ? 0x80 : 0) | (rsv1 ? 0x40 : 0) | (rsv2 ? 0x20 : 0) |
                                       (rsv3 ? 0x10 : 0) | (opcode & 0x0F)));
    const uint8_t maskBit = mask ? 0x80 : 0;
    // The shortest form that fits is used: 300 (0x012C) is written as 126, 01, 2C, while 65536
    // needs 127 and eight bytes.
    if (length_ <= 125) {
        out.push_back(static_cast<uint8_t>(maskBit | length_));
    } else if (length_ <= 0xFFFF) {
        out.push_back(maskBit | 126);
        out.push_back(static_cast<uint8_t>(length_ >> 8));
        out.push_back(static_cast<uint8_t>(length_));
    } else {
        out.push_back(maskBit | 127);
        for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(length_ >> shift));
    }

    if (!mask) {
        out.insert(out.end(), body.begin(), body.end());
        return;
    }
    out.insert(out.end(), key.begin(), key.end());
    const std::size_t start = out.size();
    out.insert(out.end(), body.begin(), body.end());
    if (useNullMask) return;
    uint8_t* p = out.data() + start;
    const std::size_t n = body.size();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        p[i] ^= key[0];
        p[i + 1] ^= key[1];
        p[i + 2] ^= key[2];
        p[i + 3] ^= key[3];
    }
    // i is a multiple of 4 here, so the key starts over: with n = 10 the loop above masks bytes 0
    // to 7, and this one masks 8 and 9 with key[0] and key[1].
    for (std::size_t k = 0; i < n; ++i, ++k) p[i] ^= key[k];
}

}  // namespace okey::transport
