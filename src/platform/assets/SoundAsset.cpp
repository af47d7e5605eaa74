/*
 * Accepts encoded sound bytes once their container has been recognised, without decoding samples.
 * An Ogg signature is enough by itself and leaves the duration at 0; anything else must pass a
 * walk through the WAV chunks, which also yields the duration.
 */
#include "platform/assets/SoundAsset.h"

#include <cstring>

namespace plat {
namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool checkWav(const std::vector<uint8_t>& b, int64_t& durationMs, std::string& reason) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        reason = "not a RIFF/WAVE file";
        return false;
    }
    uint32_t byteRate = 0;
    bool haveFmt = false, haveData = false;
    uint64_t dataSize = 0;
    std::size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint8_t* h = b.data() + pos;
        uint64_t size = le32(h + 4);
        // The sum is done in 64 bits, so a huge declared size cannot wrap round and slip past this
        // test.
        if (pos + 8 + size > b.size()) {
            reason = "chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(h, "fmt ", 4) == 0) {
            if (size < 16) {
                reason = "fmt chunk too short";
                return false;
            }
            byteRate = le32(h + 8 + 8);
            haveFmt = true;
        } else if (std::memcmp(h, "data", 4) == 0) {
            dataSize = size;
            haveData = true;
        }
        // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14 bytes.
        pos += 8 + size + (size & 1);
    }
    if (!haveFmt || !haveData) {
        reason = haveFmt ? "no data chunk" : "no fmt chunk";
        return false;
    }
    // For example, 88200 data bytes at 176400 bytes per second give 500 ms. A zero rate gives 0
    // instead of dividing by zero.
    durationMs = byteRate ? int64_t(dataSize * 1000 / byteRate) : 0;
    return true;
}

}  // namespace

std::shared_ptr<SoundAsset> SoundAsset::fromBytes(std::string name, std::vector<uint8_t> bytes, std::string* reason) {
    std::string why;
    auto s = std::make_shared<SoundAsset>();
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        s->format = Format::Ogg;
    } else if (!checkWav(bytes, s->durationMs, why)) {
        if (reason) *reason = why;
        return nullptr;
    }
    s->name = std::move(name);
    s->bytes = std::move(bytes);
    return s;
}

}  // namespace plat
