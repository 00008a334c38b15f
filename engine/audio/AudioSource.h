#pragma once
// A sound emitter on a game object: one main clip (Play/Stop/Pause, looped
// or not) plus any number of overlapping one-shots. Volume, mute and
// distance changes take effect at the end of the frame they are made in.
// Disabling or destroying the source stops everything it plays.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

#include <string>
#include <vector>

namespace engine {

/// How a 3D source fades between minDistance and maxDistance from the listener.
enum class AudioRolloffMode {
    Logarithmic, ///< gain = minDistance / distance, held at its maxDistance value beyond
    Linear,      ///< gain falls in a straight line from 1 at minDistance to 0 at maxDistance
};

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1.0f; ///< 0..1
    bool loop = false;
    bool mute = false;          ///< plays on silently
    bool playOnAwake = false;   ///< plays the clip whenever the source becomes enabled
    float spatialBlend = 0.0f;  ///< 0 = 2D (no distance effect), 1 = fully 3D
    float minDistance = 1.0f;   ///< units; full volume within it
    float maxDistance = 500.0f; ///< units; no further fading beyond it
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    /// Plays `clip` from its start (restarting it when it already plays).
    void Play();
    /// Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    /// Plays a clip once over whatever this source plays, at volume × volumeScale.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    /// The main clip or a one-shot is playing (a paused clip is not).
    bool isPlaying() const;
    /// Seconds into the main clip.
    float time() const;

    /// Plays a clip once at a world position on a temporary 3D source named
    /// "One shot audio" (logarithmic rolloff, minDistance 10, maxDistance 100:
    /// full volume at a usual camera distance), destroyed after the clip's
    /// length. Returns that source, or nullptr for a null clip.
    static AudioSource* PlayClipAtPoint(const AudioClipPtr& clip, Vector3 position, float volume = 1.0f);

    /// Distance factor 0..1 of a fully 3D source `distance` units from the listener.
    static float Attenuation(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

    // Used by the audio service each frame.
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        int voice;
        float scale;
    };
    /// (gain, pan) for a voice of this source at the given volume.
    std::pair<float, float> Mix(float voiceVolume) const;
    void StopAll();

    int mainVoice = 0;
    std::vector<OneShot> oneShots;
};

} // namespace engine
