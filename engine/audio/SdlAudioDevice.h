#pragma once
// The speaker: SDL2_mixer with one mixing channel per voice. Channels are
// handed out as voices start and taken back when they end; the channel count
// grows (up to 64) when every channel is busy. Clips are decoded once, on
// first play, and kept while the device lives.
#include "engine/audio/AudioDevice.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine {

class SdlAudioDevice final : public AudioDevice {
public:
    /// Opens the default output (44.1 kHz stereo); nullptr with `error` set when
    /// there is no audio device.
    static std::unique_ptr<SdlAudioDevice> Open(std::string* error);
    ~SdlAudioDevice() override;

    const char* Name() const override { return "SDL2_mixer"; }
    int Start(const AudioClipPtr& clip, const VoiceParams& params) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetGain(int voice, float volume, float gain, float pan) override;
    bool IsActive(int voice) const override;
    bool IsPaused(int voice) const override;
    float Time(int voice) const override;
    void Update(float unscaledDeltaTime) override;

private:
    SdlAudioDevice() = default;
    struct Voice {
        int channel;
        float length;
        bool loop;
        double position = 0.0;
    };
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    int FreeChannel();
    void Apply(int channel, float gain, float pan);

    std::unordered_map<const AudioClip*, std::pair<AudioClipPtr, Mix_Chunk*>> chunks;
    std::unordered_map<int, Voice> voices;
    std::vector<int> channelVoice; // voice id per channel, 0 = free
    int nextVoice = 1;
};

} // namespace engine
