#pragma once
// The sound service's backend on SDL2_mixer. When the platform has no audio
// device the backend says so once and stays silent.

#include <map>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace plat {

class MixerBackend : public AudioBackend {
public:
    MixerBackend() = default;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;
    ~MixerBackend() override;

    bool available() override;
    int load(const SoundAsset& sound) override;
    void unload(int chunk) override;
    int play(int chunk, float volume, int loops) override;
    bool isPlaying(int channel, int chunk) override;
    void stop(int channel) override;

    static constexpr int CHANNELS = 16;

private:
    enum class State { Untried, Open, Unavailable };
    State state_ = State::Untried;
    std::map<int, Mix_Chunk*> chunks_;
    int nextId_ = 1;
};

}  // namespace plat
