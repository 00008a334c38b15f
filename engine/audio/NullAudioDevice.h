#pragma once
// The device of headless runs and of machines with no sound card: nothing is
// heard, but every voice is tracked in real time (a one-shot ends after its
// clip's length) and every start, stop, pause and end is written to a log
// that tests read.
#include "engine/audio/AudioDevice.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

enum class AudioEventKind { Play, Stop, Pause, Resume, End };

/// One line of the null device's record. `time` is real seconds since start
/// (Time::unscaledTime), `frame` the frame count when it happened.
struct AudioEvent {
    AudioEventKind kind;
    int voice;
    uint64_t sourceId;
    std::string sourceName;
    std::string clip;
    float volume;
    float gain;
    float pan;
    bool loop;
    bool oneShot;
    float time;
    int frame;
};

class NullAudioDevice final : public AudioDevice {
public:
    const char* Name() const override { return "null"; }
    int Start(const AudioClipPtr& clip, const VoiceParams& params) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetGain(int voice, float volume, float gain, float pan) override;
    bool IsActive(int voice) const override;
    bool IsPaused(int voice) const override;
    float Time(int voice) const override;
    void Update(float unscaledDeltaTime) override;

    /// Everything that happened, oldest first.
    const std::vector<AudioEvent>& Events() const { return events; }
    void ClearEvents() { events.clear(); }
    /// The Play lines of one clip.
    std::vector<AudioEvent> PlaysOf(const std::string& clipName) const;
    /// Current loudness of a voice as last set (volume, gain); {-1, -1} for an unknown voice.
    std::pair<float, float> CurrentGain(int voice) const;
    /// Names of the clips playing now (one entry per active voice, in start order).
    std::vector<std::string> PlayingClips() const;

private:
    struct Voice {
        AudioClipPtr clip;
        VoiceParams params;
        double position = 0.0;
        bool paused = false;
    };
    void Record(AudioEventKind kind, int id, const Voice& v);

    std::unordered_map<int, Voice> voices;
    std::vector<AudioEvent> events;
    int nextVoice = 1;
};

} // namespace engine
