/*
 * Builds WebSocket frames as raw bytes for the server side and takes the client's output apart
 * again. The builders can also produce what a proper server would not send, such as masked frames,
 * reserved bits, overlong length forms or a header without its payload. The decoder walks a byte
 * run frame by frame, undoes the mask and stops at the first incomplete frame, and the close
 * helpers read the status and reason from a decoded payload.
 */
#pragma once
// Frames as the test's server writes them, and a reader of the client's
// masked frames, written apart from the transport so each checks the other.

#include <cstdint>
#include <string>
#include <vector>

namespace okey::transport::testing {

struct RawFrame {
    bool fin = true;
    uint8_t rsv = 0;  // the three bits, 0..7
    int opcode = 1;
    std::vector<uint8_t> payload;
    bool masked = false;
    uint8_t maskKey[4] = {0, 0, 0, 0};
    std::size_t headerSize = 0;  // filled by the decoder
};

inline std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// A server frame; lengthCode forces the 126/127 form (0 = the shortest).
inline std::vector<uint8_t> serverFrame(int opcode, const std::vector<uint8_t>& payload, bool fin = true,
                                        uint8_t rsv = 0, bool masked = false, int lengthCode = 0) {
    std::vector<uint8_t> out;
    // The final flag is the top bit, then three reserved bits, then four bits of opcode: a
    // finished text frame starts with 0x81.
    out.push_back(static_cast<uint8_t>((fin ? 0x80 : 0) | (rsv << 4) | (opcode & 0x0F)));
    const uint64_t n = payload.size();
    const uint8_t m = masked ? 0x80 : 0;
    // Up to 125 bytes the length fits the second byte itself, 126 to 65535 take two further bytes,
    // and larger ones take eight. Forcing 126 on a payload of 5 bytes writes 126, 0, 5.
    if (lengthCode == 0) lengthCode = n <= 125 ? 0 : n <= 0xFFFF ? 126 : 127;
    if (lengthCode == 0) {
        out.push_back(static_cast<uint8_t>(m | n));
    } else if (lengthCode == 126) {
        out.push_back(m | 126);
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(n));
    } else {
        out.push_back(m | 127);
        for (int s = 56; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(n >> s));
    }
    if (masked) out.insert(out.end(), {1, 2, 3, 4});
    // The expression i % 4 + 1 yields the key bytes 1, 2, 3, 4 written just above, so both must
    // change together.
    for (std::size_t i = 0; i < payload.size(); ++i) out.push_back(masked ? payload[i] ^ (i % 4 + 1) : payload[i]);
    return out;
}

inline std::vector<uint8_t> serverFrame(int opcode, const std::string& text, bool fin = true) {
    return serverFrame(opcode, bytesOf(text), fin);
}

// A header announcing `length` bytes with no payload behind it.
inline std::vector<uint8_t> serverHeader(int opcode, uint64_t length, bool fin = true) {
    // The eight-byte form is used for small lengths too, and no memory is needed for the announced
    // size, so even the largest 64-bit length can be tried.
    std::vector<uint8_t> out{static_cast<uint8_t>((fin ? 0x80 : 0) | opcode), 127};
    for (int s = 56; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(length >> s));
    return out;
}

// Decodes and unmasks every whole frame in bytes; ok is false on trailing garbage.
inline std::vector<RawFrame> decodeClientFrames(const std::vector<uint8_t>& bytes, bool* ok = nullptr) {
    std::vector<RawFrame> frames;
    std::size_t p = 0;
    bool good = true;
    while (p < bytes.size()) {
        if (bytes.size() - p < 2) {
            good = false;
            break;
        }
        RawFrame f;
        const std::size_t start = p;
        f.fin = bytes[p] & 0x80;
        f.rsv = (bytes[p] >> 4) & 7;
        f.opcode = bytes[p] & 0x0F;
        f.masked = bytes[p + 1] & 0x80;
        uint64_t n = bytes[p + 1] & 0x7F;
        p += 2;
        // At this point n is still the 7-bit field, where 126 and 127 are markers for a longer
        // length that replaces it below.
        const std::size_t extra = n == 126 ? 2 : n == 127 ? 8 : 0;
        if (bytes.size() - p < extra) {
            good = false;
            break;
        }
        if (extra) {
            n = 0;
            for (std::size_t i = 0; i < extra; ++i) n = (n << 8) | bytes[p + i];
            p += extra;
        }
        if (f.masked) {
            if (bytes.size() - p < 4) {
                good = false;
                break;
            }
            for (int i = 0; i < 4; ++i) f.maskKey[i] = bytes[p + i];
            p += 4;
        }
        // Compared by subtraction because p never passes the end, whereas p + n could wrap around
        // for a huge announced length.
        if (bytes.size() - p < n) {
            good = false;
            break;
        }
        // Counts the mask key as well: a short masked frame has 2 + 4 = 6 bytes of header.
        f.headerSize = p - start;
        f.payload.assign(bytes.begin() + static_cast<std::ptrdiff_t>(p),
                         bytes.begin() + static_cast<std::ptrdiff_t>(p + n));
        if (f.masked)
            for (std::size_t i = 0; i < f.payload.size(); ++i) f.payload[i] ^= f.maskKey[i % 4];
        p += n;
        frames.push_back(std::move(f));
    }
    // Frames decoded before the broken one are still returned. Empty input counts as good and
    // gives no frames.
    if (ok) *ok = good;
    return frames;
}

// The status is big-endian, so 0x03 0xF1 reads as 1009. A payload too short to hold one gives -1.
inline int closeCodeOf(const RawFrame& f) { return f.payload.size() >= 2 ? (f.payload[0] << 8) | f.payload[1] : -1; }
inline std::string closeReasonOf(const RawFrame& f) {
    return f.payload.size() > 2 ? std::string(f.payload.begin() + 2, f.payload.end()) : "";
}

}  // namespace okey::transport::testing
