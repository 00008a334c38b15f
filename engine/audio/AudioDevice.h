#pragma once
// Where sound goes. AudioSource components ask the world's AudioService,
// which owns one device: the SDL2_mixer device when a sound card could be
// opened, otherwise the null device that keeps a record for tests.
// A voice is one playing clip: a source's main clip or one of its one-shots.
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <string>

namespace engine {

/// What a voice is started with. `volume` is what the caller asked for
/// (source volume × one-shot scale, 0..1); `gain` is what reaches the
/// speaker after mute, the listener's volume and distance (0..1); `pan` is
/// -1 (left) .. 1 (right).
struct VoiceParams {
    uint64_t sourceId = 0;
    std::string sourceName;
    float volume = 1.0f;
    float gain = 1.0f;
    float pan = 0.0f;
    bool loop = false;
    bool oneShot = false;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// "null" or "SDL2_mixer".
    virtual const char* Name() const = 0;
    /// Starts a clip; returns a voice id (> 0), or 0 when it cannot be played.
    virtual int Start(const AudioClipPtr& clip, const VoiceParams& params) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    /// Changes a playing voice's loudness and balance (called each frame).
    virtual void SetGain(int voice, float volume, float gain, float pan) = 0;
    /// True while the voice is started and not yet ended or stopped (paused counts).
    virtual bool IsActive(int voice) const = 0;
    virtual bool IsPaused(int voice) const = 0;
    /// Seconds played of the voice's clip (wraps when looping); 0 for an unknown voice.
    virtual float Time(int voice) const = 0;
    /// Once a frame, with the frame's real (unscaled) seconds.
    virtual void Update(float unscaledDeltaTime) = 0;
};

} // namespace engine
