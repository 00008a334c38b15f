/*
 * Owns the output device and keeps non-owning lists of sources and listeners. The constructor
 * picks the device from the process-wide preference; components then attach the service to their
 * world and register themselves. Each audio step advances the device and then refreshes the
 * sources, so a component must unregister before it dies.
 */
#include "engine/audio/AudioService.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
std::atomic<AudioOutput> preferred{AudioOutput::Null};
}

void AudioService::SetPreferredOutput(AudioOutput output) {
    preferred = output;
}
AudioOutput AudioService::PreferredOutput() {
    return preferred;
}

AudioService::AudioService() {
    if (preferred == AudioOutput::Speakers) {
        std::string error;
        if (auto device = SdlAudioDevice::Open(&error)) {
            activeDevice = std::move(device);
            return;
        }
        Log::Info(Format("No audio device could be opened ({0}); sounds are not played", error));
    }
    // Reached both by default and after a failed open, so a device exists once construction ends.
    activeDevice = std::make_unique<NullAudioDevice>();
}

AudioService::~AudioService() = default;

NullAudioDevice* AudioService::nullDevice() const {
    return dynamic_cast<NullAudioDevice*>(activeDevice.get());
}

void AudioService::UseDevice(std::unique_ptr<AudioDevice> device) {
    // Ignoring null keeps device() valid to dereference.
    if (device) {
        activeDevice = std::move(device);
    }
}

void AudioService::EnsureAttached(World& world) {
    // Sources and listeners each call this from Awake; without the check every one would add
    // another Update per frame.
    if (attachedWorld == &world) {
        return;
    }
    attachedWorld = &world;
    // The end of the frame: after LateUpdate, so a listener on a following camera is in place.
    systemId = world.AddSystem(SystemSlot::Audio, [this] { Update(Time::unscaledDeltaTime()); });
}

void AudioService::Register(AudioSource* source) {
    sources.push_back(source);
}
void AudioService::Unregister(AudioSource* source) {
    std::erase(sources, source);
}
void AudioService::Register(AudioListener* l) {
    listeners.push_back(l);
}
void AudioService::Unregister(AudioListener* l) {
    std::erase(listeners, l);
}

AudioListener* AudioService::listener() const {
    for (AudioListener* l : listeners) {
        // Registration order decides between several usable listeners.
        if (l->isActiveAndEnabled()) {
            return l;
        }
    }
    return nullptr;
}

void AudioService::Update(float unscaledDeltaTime) {
    // The device goes first, so voices that end in this step already read as inactive when the
    // sources refresh.
    activeDevice->Update(unscaledDeltaTime);
    // Index loop: a source made during the walk must not invalidate it.
    for (size_t i = 0; i < sources.size(); ++i) { // NOLINT(modernize-loop-convert)
        sources[i]->Refresh();
    }
}

} // namespace engine
