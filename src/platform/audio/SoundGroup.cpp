/*
 * Maps sound ids to assets, decodes each on its first play and tracks the started sounds as
 * voices, pairs of channel and chunk. Voices are not told when a sound ends; prune() asks the
 * backend and drops those that have finished or lost their channel. The backend is borrowed and
 * must outlive the group.
 */
#include "platform/audio/SoundGroup.h"

#include <algorithm>

#include "platform/core/Logger.h"

namespace plat {

SoundGroup::~SoundGroup() {
    stopAll();
    for (auto& [id, e] : sounds_)
        if (e.chunk >= 0) backend_.unload(e.chunk);
}

bool SoundGroup::addSound(std::string id, std::shared_ptr<SoundAsset> sound) {
    if (!sound) {
        Logger::warning("Sound: group " + name_ + " got no sound for " + id);
        return false;
    }
    // Without this, emplace would keep the old entry, and the old chunk and voices would remain in
    // use.
    removeSound(id);
    sounds_.emplace(std::move(id), Entry{std::move(sound), -1});
    return true;
}

void SoundGroup::removeSound(std::string_view id) {
    auto it = sounds_.find(id);
    if (it == sounds_.end()) return;
    for (auto& v : voices_)
        if (v.id == id) backend_.stop(v.channel);
    std::erase_if(voices_, [&](const Voice& v) { return v.id == id; });
    if (it->second.chunk >= 0) backend_.unload(it->second.chunk);
    sounds_.erase(it);
}

bool SoundGroup::play(std::string_view id, float volume, int loops) {
    if (muted_) return false;
    auto it = sounds_.find(id);
    if (it == sounds_.end() || !backend_.available()) return false;
    Entry& e = it->second;
    // A failed load leaves -1 in place, so the next play tries to decode again.
    if (e.chunk < 0) e.chunk = backend_.load(*e.asset);
    if (e.chunk < 0) return false;
    int ch = backend_.play(e.chunk, volume, loops);
    if (ch < 0) return false;
    prune();
    voices_.push_back({std::string(id), ch, e.chunk});
    return true;
}

void SoundGroup::prune() {
    std::erase_if(voices_, [&](const Voice& v) { return !backend_.isPlaying(v.channel, v.chunk); });
}

bool SoundGroup::isPlaying(std::string_view id) {
    prune();
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
}

void SoundGroup::stopAll() {
    // Drops voices whose channel now plays another chunk, perhaps another group's, which the stop
    // calls below would otherwise cut off.
    prune();
    for (auto& v : voices_) backend_.stop(v.channel);
    voices_.clear();
}

void SoundGroup::setMuted(bool muted) {
    muted_ = muted;
    if (muted) stopAll();
}

}  // namespace plat
