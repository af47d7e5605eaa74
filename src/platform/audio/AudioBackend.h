#pragma once
// What the sound service needs from an audio library. Ids are the backend's
// own; -1 means "nothing" (not loaded, not playing).

#include "platform/assets/SoundAsset.h"

namespace plat {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Opens the device on first use; false means no device: stay silent.
    virtual bool available() = 0;
    virtual int load(const SoundAsset& sound) = 0;
    virtual void unload(int chunk) = 0;
    // volume 0..1; loops: extra repetitions, -1 for endless. Returns a channel.
    virtual int play(int chunk, float volume, int loops) = 0;
    // Whether that channel still plays that chunk (channels are reused).
    virtual bool isPlaying(int channel, int chunk) = 0;
    virtual void stop(int channel) = 0;
};

}  // namespace plat
