#pragma once
// The world's audio: its device, the sources and listeners that exist, and
// the end-of-frame step that pushes each source's volume and position to the
// device. Reached as World::Current().Service<AudioService>(); made on first use.
#include "engine/audio/AudioDevice.h"

#include <memory>
#include <vector>

namespace engine {

class AudioListener;
class AudioSource;
class NullAudioDevice;
class World;

/// Which device a new world's audio opens.
enum class AudioOutput {
    Null,     ///< record only (the default: headless runs and tests)
    Speakers, ///< SDL2_mixer; falls back to Null with an info line when no device opens
};

class AudioService {
public:
    AudioService();
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    /// Process-wide choice for worlds made after the call (the windowed app picks Speakers).
    static void SetPreferredOutput(AudioOutput output);
    static AudioOutput PreferredOutput();

    AudioDevice& device() { return *activeDevice; }
    /// The null device when it is in use, else nullptr. Tests read its record.
    NullAudioDevice* nullDevice() const;
    /// Replaces the device (stops nothing; call before sounds play).
    void UseDevice(std::unique_ptr<AudioDevice> device);

    /// The first active and enabled listener, or nullptr.
    AudioListener* listener() const;
    /// Master volume 0..1 applied to every source.
    float masterVolume = 1.0f;

    // Used by the components.
    void EnsureAttached(World& world);
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void Register(AudioListener* listener);
    void Unregister(AudioListener* listener);
    /// The end-of-frame step (also callable from tests).
    void Update(float unscaledDeltaTime);

private:
    std::unique_ptr<AudioDevice> activeDevice;
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;
    World* attachedWorld = nullptr;
    int systemId = 0;
};

} // namespace engine
