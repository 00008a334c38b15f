/*
 * Registers the listener with the current world's AudioService from Awake until OnDestroy, and
 * routes the static master volume to that service, clamping it on write.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioService.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

namespace engine {

float AudioListener::volume() {
    return World::Current().Service<AudioService>().masterVolume;
}

void AudioListener::SetVolume(float value) {
    World::Current().Service<AudioService>().masterVolume = Mathf::Clamp01(value);
}

void AudioListener::Awake() {
    auto& service = World::Current().Service<AudioService>();
    service.EnsureAttached(World::Current());
    service.Register(this);
}

void AudioListener::OnDestroy() {
    // With no service there is no list to leave, so null is skipped.
    if (auto* service = World::Current().FindService<AudioService>()) {
        service->Unregister(this);
    }
}

} // namespace engine
