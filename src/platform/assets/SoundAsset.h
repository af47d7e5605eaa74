#pragma once
// Sound file data as the asset store keeps it: the encoded bytes, checked
// to be a WAV or Ogg container, decoded later by the sound service.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct SoundAsset {
    enum class Format { Wav, Ogg };

    std::string name;
    Format format = Format::Wav;
    std::vector<uint8_t> bytes;
    // Length of a PCM WAV from its header; 0 when unknown (Ogg).
    int64_t durationMs = 0;

    // nullptr with `reason` set when the bytes are not a sound container this
    // client plays (a WAV needs its fmt and data chunks inside the file).
    static std::shared_ptr<SoundAsset> fromBytes(std::string name, std::vector<uint8_t> bytes, std::string* reason = nullptr);
};

}  // namespace plat
