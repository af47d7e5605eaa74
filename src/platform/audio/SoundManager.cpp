/*
 * Routes sound calls to named groups that all share one backend, which this object owns. Only
 * addGroup() and setMuted() create groups; the other calls treat an unknown name as nothing to
 * play, stop or report.
 */
#include "platform/audio/SoundManager.h"

#include "platform/audio/MixerBackend.h"

namespace plat {

SoundManager& SoundManager::getInstance() {
    static SoundManager instance(std::make_unique<MixerBackend>());
    return instance;
}

SoundManager::SoundManager(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

// Groups go before the backend: they halt and free their chunks through it.
SoundManager::~SoundManager() { groups_.clear(); }

SoundGroup& SoundManager::addGroup(std::string_view name) {
    auto it = groups_.find(name);
    if (it == groups_.end())
        it = groups_.emplace(std::string(name), std::make_unique<SoundGroup>(std::string(name), *backend_)).first;
    // The map holds pointers and groups are dropped only in the destructor, so this reference
    // stays valid as more groups are added.
    return *it->second;
}

SoundGroup* SoundManager::group(std::string_view name) {
    auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : it->second.get();
}

bool SoundManager::play(std::string_view g, std::string_view id, float volume) {
    SoundGroup* sg = group(g);
    return sg && sg->play(id, volume);
}

bool SoundManager::play(std::string_view id, float volume) {
    // Groups are visited in name order, "fx" before "music". The first one holding the id decides
    // the result: if it is muted, later groups are not tried.
    for (auto& [n, g] : groups_)
        if (g->hasSound(id)) return g->play(id, volume);
    return false;
}

bool SoundManager::isPlaying(std::string_view g, std::string_view id) {
    SoundGroup* sg = group(g);
    return sg && sg->isPlaying(id);
}

void SoundManager::stopGroup(std::string_view g) {
    if (SoundGroup* sg = group(g)) sg->stopAll();
}

void SoundManager::stopAll() {
    for (auto& [n, g] : groups_) g->stopAll();
}

void SoundManager::setMuted(std::string_view g, bool muted) { addGroup(g).setMuted(muted); }

bool SoundManager::isMuted(std::string_view g) const {
    auto it = groups_.find(g);
    return it != groups_.end() && it->second->muted();
}

}  // namespace plat
