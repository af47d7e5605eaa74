/*
 * Plays decoded sounds through SDL_mixer, opening the device lazily on the first available() or
 * load() call. Decoded chunks are owned here and handed out as integer ids, which play(),
 * isPlaying() and unload() look up again, so an unknown id is harmless. Channels are shared by all
 * callers and reused, hence a channel number means little without its chunk id.
 */
#include "platform/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Logger.h"

namespace plat {

MixerBackend::~MixerBackend() {
    if (state_ != State::Open) return;
    // Order matters: silence the channels, free the chunks, then close the mixer and release the
    // audio subsystem.
    Mix_HaltChannel(-1);
    for (auto& [id, c] : chunks_) Mix_FreeChunk(c);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerBackend::available() {
    if (state_ == State::Untried) {
        // Set before trying, so a failed attempt is final and is logged only once.
        state_ = State::Unavailable;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Logger::info(std::string("Sound: no audio device, effects stay silent (") + SDL_GetError() + ")");
        } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            Logger::info(std::string("Sound: audio device cannot be opened, effects stay silent (") +
                         Mix_GetError() + ")");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            Mix_AllocateChannels(CHANNELS);
            state_ = State::Open;
        }
    }
    return state_ == State::Open;
}

int MixerBackend::load(const SoundAsset& sound) {
    if (!available() || sound.bytes.empty()) return -1;
    SDL_RWops* rw = SDL_RWFromConstMem(sound.bytes.data(), int(sound.bytes.size()));
    if (!rw) return -1;
    Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);  // decodes a copy; the bytes may go
    if (!c) {
        Logger::warning("Sound: cannot decode " + sound.name + ": " + Mix_GetError());
        return -1;
    }
    // Ids count upwards and are not handed out again after unload(), so a stale id finds nothing.
    int id = nextId_++;
    chunks_[id] = c;
    return id;
}

void MixerBackend::unload(int chunk) {
    auto it = chunks_.find(chunk);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel still plays it.
    for (int ch = 0; ch < CHANNELS; ++ch)
        if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

int MixerBackend::play(int chunk, float volume, int loops) {
    auto it = chunks_.find(chunk);
    if (it == chunks_.end()) return -1;
    int ch = Mix_PlayChannel(-1, it->second, loops);
    if (ch < 0) return -1;  // every channel busy: this effect is dropped
    float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    // A channel keeps its volume from the previous sound, so it is set on every play. A volume of
    // 0.5 becomes 64 of 128; a NaN or infinite one becomes silence.
    Mix_Volume(ch, int(std::lround(v * MIX_MAX_VOLUME)));
    return ch;
}

bool MixerBackend::isPlaying(int channel, int chunk) {
    auto it = chunks_.find(chunk);
    if (it == chunks_.end() || channel < 0 || channel >= CHANNELS) return false;
    return Mix_Playing(channel) && Mix_GetChunk(channel) == it->second;
}

void MixerBackend::stop(int channel) {
    // The lower bound matters: SDL_mixer takes channel -1 to mean every channel.
    if (state_ == State::Open && channel >= 0 && channel < CHANNELS) Mix_HaltChannel(channel);
}

}  // namespace plat
