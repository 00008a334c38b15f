#pragma once
// The device of headless runs and of machines with no sound card: nothing is
// heard, but every voice is tracked in real time (a one-shot ends after its
// clip's length) and every start, stop, pause and end is written to a log
// that tests read. The log keeps the latest events (at least MaxEvents / 2
// of them) and names are interned, so a long run neither grows nor, once
// warm, allocates.
#include "engine/audio/AudioDevice.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

enum class AudioEventKind { Play, Stop, Pause, Resume, End };

/// One line of the null device's record. `time` is real seconds since start
/// (Time::unscaledTime), `frame` the frame count when it happened.
struct AudioEvent {
    AudioEventKind kind;
    int voice;
    uint64_t sourceId;
    std::string_view sourceName; ///< interned by the device: valid while it lives
    std::string_view clip;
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

    /// The log's size beyond which its older half is dropped.
    static constexpr size_t MaxEvents = 4096;

    /// What happened, oldest first (the latest events; see MaxEvents).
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
    std::string_view Intern(const std::string& name);
    Voice* Find(int voice);
    const Voice* Find(int voice) const;
    void Erase(int voice);

    // Voices in start order (ids only grow), few at a time: a vector beats a map and keeps its storage.
    std::vector<std::pair<int, Voice>> voices;
    std::vector<AudioEvent> events;
    std::unordered_set<std::string> names;
    std::vector<int> ended; // Update's scratch
    int nextVoice = 1;
};

} // namespace engine
