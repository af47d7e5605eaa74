#pragma once
// A named group of named sounds with its own mute flag ("fx", "music").

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/SoundAsset.h"
#include "platform/audio/AudioBackend.h"

namespace plat {

class SoundGroup {
public:
    SoundGroup(std::string name, AudioBackend& backend) : name_(std::move(name)), backend_(backend) {}
    SoundGroup(const SoundGroup&) = delete;
    SoundGroup& operator=(const SoundGroup&) = delete;
    ~SoundGroup();

    const std::string& name() const { return name_; }

    // Registers a sound under an id (replacing one of the same id); false,
    // logged, for a missing sound.
    bool addSound(std::string id, std::shared_ptr<SoundAsset> sound);
    void removeSound(std::string_view id);
    bool hasSound(std::string_view id) const { return sounds_.find(id) != sounds_.end(); }

    // Plays a sound at volume 0..1 (loops: extra repetitions, -1 endless).
    // False, and nothing happens, when the group is muted, the id unknown or
    // there is no audio device.
    bool play(std::string_view id, float volume = 1.0f, int loops = 0);
    bool isPlaying(std::string_view id);
    void stopAll();

    bool muted() const { return muted_; }
    // Muting also stops what the group is playing.
    void setMuted(bool muted);

private:
    struct Entry {
        std::shared_ptr<SoundAsset> asset;
        int chunk = -1;  // decoded on first play
    };
    struct Voice {
        std::string id;
        int channel;
        int chunk;
    };
    void prune();

    std::string name_;
    AudioBackend& backend_;
    std::map<std::string, Entry, std::less<>> sounds_;
    std::vector<Voice> voices_;
    bool muted_ = false;
};

}  // namespace plat
