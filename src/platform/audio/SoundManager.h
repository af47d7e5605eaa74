#pragma once
// The sound service: named groups of named sounds over SDL2_mixer, a mute
// flag per group. Without an audio device (CI, a server) every call works
// and nothing is heard: play() reports false and nothing plays.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundGroup.h"

namespace plat {

class SoundManager {
public:
    // The application's one service, on SDL2_mixer.
    static SoundManager& getInstance();

    // A service on the given backend (tests pass their own).
    explicit SoundManager(std::unique_ptr<AudioBackend> backend);
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;
    ~SoundManager();

    // The group of that name, made on first use.
    SoundGroup& addGroup(std::string_view name);
    SoundGroup* group(std::string_view name);

    // Plays id of a group, or the first group holding id; see SoundGroup::play.
    bool play(std::string_view group, std::string_view id, float volume = 1.0f);
    bool play(std::string_view id, float volume = 1.0f);
    bool isPlaying(std::string_view group, std::string_view id);
    void stopGroup(std::string_view group);
    void stopAll();
    // Unknown groups are made, so a mute set before the sounds holds.
    void setMuted(std::string_view group, bool muted);
    bool isMuted(std::string_view group) const;

    bool hasDevice() { return backend_->available(); }

private:
    std::unique_ptr<AudioBackend> backend_;
    std::map<std::string, std::unique_ptr<SoundGroup>, std::less<>> groups_;
};

}  // namespace plat
