/*
 * Ties voice ids to SDL_mixer channels in both directions: voices gives the channel of an id,
 * channelVoice the id that holds a channel, and the two must change together. Start decodes the
 * clip or reuses its chunk, claims a channel, sets its loudness and plays. A sound that runs out
 * keeps its channel reserved until the next Update notices, so Update has to run regularly for
 * channels to come back into use and for Time to advance.
 */
#include "engine/audio/SdlAudioDevice.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 64;
} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    // Mix_AllocateChannels returns the count it really has, so channelVoice matches the mixer even
    // if that differs from the request.
    device->channelVoice.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    // The app may have shut SDL down before the world goes; then the mixer is closed already.
    const bool open = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (open) {
        Mix_HaltChannel(-1);
    }
    for (auto& [clip, entry] : chunks) {
        Mix_FreeChunk(entry.second);
    }
    if (open) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
}

// The clip's address is the key, and the entry keeps the clip pointer beside the chunk so that the
// address stays taken. Failures are not stored: starting such a clip again tries to decode it
// again.
Mix_Chunk* SdlAudioDevice::ChunkFor(const AudioClipPtr& clip) {
    if (auto it = chunks.find(clip.get()); it != chunks.end()) {
        return it->second.second;
    }
    if (clip->bytes().empty()) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(clip->bytes().data(), static_cast<int>(clip->bytes().size()));
    // The 1 makes the mixer close rw, whether or not decoding succeeds.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Error(Format("Audio clip {0} could not be decoded: {1}", clip->name(), Mix_GetError()));
        return nullptr;
    }
    chunks.emplace(clip.get(), std::pair{clip, chunk});
    return chunk;
}

int SdlAudioDevice::FreeChannel() {
    for (size_t ch = 0; ch < channelVoice.size(); ++ch) {
        // A silent channel may still belong to a finished voice that Update has not collected;
        // taking it would make the old id answer for the new sound.
        if (channelVoice[ch] == 0 && !Mix_Playing(static_cast<int>(ch))) {
            return static_cast<int>(ch);
        }
    }
    if (static_cast<int>(channelVoice.size()) >= kMaxChannels) {
        return -1;
    }
    const int first = static_cast<int>(channelVoice.size());
    // Doubles the channels, from 16 to 32 to 64; the first new one has the old count as its index.
    channelVoice.resize(static_cast<size_t>(Mix_AllocateChannels(std::min(kMaxChannels, first * 2))), 0);
    return static_cast<int>(channelVoice.size()) > first ? first : -1;
}

void SdlAudioDevice::Apply(int channel, float gain, float pan) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Pan only lowers the far side: 0 gives 255 on both, 0.5 gives 128 left and 255 right, and 1
    // silences the left.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
}

int SdlAudioDevice::Start(const AudioClipPtr& clip, const VoiceParams& params) {
    if (!clip) {
        return 0;
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    const int channel = chunk ? FreeChannel() : -1;
    if (channel < 0) {
        return 0;
    }
    // Set before playing, since the channel still has the volume of its last voice.
    Apply(channel, params.gain, params.pan);
    if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) < 0) {
        return 0;
    }
    const int id = nextVoice++;
    voices[id] = Voice{channel, clip->length(), params.loop};
    channelVoice[static_cast<size_t>(channel)] = id;
    return id;
}

void SdlAudioDevice::Stop(int voice) {
    auto it = voices.find(voice);
    if (it == voices.end()) {
        return;
    }
    Mix_HaltChannel(it->second.channel);
    channelVoice[static_cast<size_t>(it->second.channel)] = 0;
    voices.erase(it);
}

void SdlAudioDevice::Pause(int voice) {
    if (auto it = voices.find(voice); it != voices.end()) {
        // A paused channel still counts as playing for Mix_Playing, so the voice stays active and
        // Update does not drop it.
        Mix_Pause(it->second.channel);
    }
}

void SdlAudioDevice::Resume(int voice) {
    if (auto it = voices.find(voice); it != voices.end()) {
        Mix_Resume(it->second.channel);
    }
}

void SdlAudioDevice::SetGain(int voice, float volume, float gain, float pan) {
    if (auto it = voices.find(voice); it != voices.end()) {
        Apply(it->second.channel, gain, pan);
    }
}

bool SdlAudioDevice::IsActive(int voice) const {
    auto it = voices.find(voice);
    return it != voices.end() && Mix_Playing(it->second.channel) != 0;
}

bool SdlAudioDevice::IsPaused(int voice) const {
    auto it = voices.find(voice);
    return it != voices.end() && Mix_Paused(it->second.channel) != 0;
}

// The position is summed up by Update rather than read from the mixer, so it moves in frame steps.
// A length of zero returns early because fmod by zero gives no number.
float SdlAudioDevice::Time(int voice) const {
    auto it = voices.find(voice);
    if (it == voices.end() || it->second.length <= 0.0f) {
        return 0.0f;
    }
    const double len = it->second.length;
    return static_cast<float>(it->second.loop ? std::fmod(it->second.position, len)
                                              : std::min(it->second.position, len));
}

void SdlAudioDevice::Update(float unscaledDeltaTime) {
    for (auto it = voices.begin(); it != voices.end();) {
        const int channel = it->second.channel;
        if (!Mix_Playing(channel)) {
            channelVoice[static_cast<size_t>(channel)] = 0;
            it = voices.erase(it);
            continue;
        }
        if (!Mix_Paused(channel)) {
            it->second.position += unscaledDeltaTime;
        }
        ++it;
    }
}

} // namespace engine
