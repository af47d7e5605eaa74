#pragma once
// An audio library with no device: every call works, nothing is heard.

#include "platform/audio/SoundManager.h"

namespace okey::test {

class SilentBackend : public plat::AudioBackend {
public:
    bool available() override { return false; }
    int load(const plat::SoundAsset&) override { return -1; }
    void unload(int) override {}
    int play(int, float, int) override { return -1; }
    bool isPlaying(int, int) override { return false; }
    void stop(int) override {}
};

}  // namespace okey::test
