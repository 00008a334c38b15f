/*
 * Plays clips through the world's audio device, tracking one main voice and a list of one-shot
 * voices by id, where 0 means no voice. Play and PlayOneShot get gain and pan from Mix and start a
 * voice. Refresh, called by AudioService in its update, drops ended voices and pushes new values
 * to the rest, so changes to volume, mute or position reach sounds already playing.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
AudioService& Service() {
    return World::Current().Service<AudioService>();
}
} // namespace

float AudioSource::Attenuation(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    // Keeps lo above zero and hi no lower than lo, so neither formula below divides by zero.
    const float lo = std::max(minDistance, 0.0001f);
    const float hi = std::max(maxDistance, lo);
    if (distance <= lo) {
        return 1.0f;
    }
    if (mode == AudioRolloffMode::Linear) {
        // With limits 10 and 100, distance 55 gives 1 - 45/90 = 0.5. When the limits coincide,
        // everything beyond them is silent.
        return hi > lo ? Mathf::Clamp01(1.0f - (distance - lo) / (hi - lo)) : 0.0f;
    }
    // Inverse falloff: with minimum 10, distance 20 gives 0.5. Past the maximum it stops falling
    // instead of reaching zero, so a maximum of 100 holds it at 0.1.
    return lo / std::min(distance, hi);
}

std::pair<float, float> AudioSource::Mix(float voiceVolume) const {
    AudioService& service = Service();
    float gain = mute ? 0.0f : Mathf::Clamp01(voiceVolume) * service.masterVolume;
    float pan = 0.0f;
    const float blend = Mathf::Clamp01(spatialBlend);
    AudioListener* ears = service.listener();
    if (blend > 0.0f && ears) {
        const Vector3 offset = transform()->position() - ears->transform()->position();
        const float distance = offset.magnitude();
        // The blend fades the distance effect in: attenuation 0.2 at blend 0.5 scales the gain by
        // 0.6.
        gain *= Mathf::Lerp(1.0f, Attenuation(rolloffMode, distance, minDistance, maxDistance), blend);
        // A source on top of the listener has no direction, so it stays centred and the division
        // is skipped.
        if (distance > 0.0001f) {
            pan = blend * Vector3::Dot(offset / distance, ears->transform()->right());
        }
    }
    return {gain, pan};
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    AudioDevice& device = Service().device();
    // The old voice stops before the clip check, so Play restarts a running sound, and Play
    // without a clip just silences the main voice.
    if (mainVoice != 0) {
        device.Stop(mainVoice);
        mainVoice = 0;
    }
    if (!clip) {
        return;
    }
    const auto [gain, pan] = Mix(volume);
    mainVoice = device.Start(clip, VoiceParams{GetInstanceID(), gameObject()->name(), Mathf::Clamp01(volume),
                                               gain, pan, loop, false});
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    if (!oneShot) {
        return;
    }
    const float v = Mathf::Clamp01(volume * volumeScale);
    const auto [gain, pan] = Mix(v);
    const int voice = Service().device().Start(
        oneShot, VoiceParams{GetInstanceID(), gameObject()->name(), v, gain, pan, false, true});
    if (voice != 0) {
        // Stores the scale rather than the product, so Refresh can combine it with the source's
        // current volume.
        oneShots.push_back({voice, volumeScale});
    }
}

void AudioSource::StopAll() {
    // Also runs from OnDisable and OnDestroy, so it accepts a missing world or service; the ids
    // are forgotten either way.
    AudioService* service = World::Exists() ? World::Current().FindService<AudioService>() : nullptr;
    if (service) {
        if (mainVoice != 0) {
            service->device().Stop(mainVoice);
        }
        for (const OneShot& s : oneShots) {
            service->device().Stop(s.voice);
        }
    }
    mainVoice = 0;
    oneShots.clear();
}

void AudioSource::Stop() {
    StopAll();
}

void AudioSource::Pause() {
    // Affects the main voice alone; one-shots keep playing.
    if (mainVoice != 0) {
        Service().device().Pause(mainVoice);
    }
}

void AudioSource::UnPause() {
    if (mainVoice != 0) {
        Service().device().Resume(mainVoice);
    }
}

bool AudioSource::isPlaying() const {
    auto* service = World::Current().FindService<AudioService>();
    if (!service) {
        return false;
    }
    AudioDevice& device = service->device();
    // A paused main voice does not count as playing, but an active one-shot still makes the result
    // true.
    if (mainVoice != 0 && device.IsActive(mainVoice) && !device.IsPaused(mainVoice)) {
        return true;
    }
    return std::any_of(oneShots.begin(), oneShots.end(),
                       [&](const OneShot& s) { return device.IsActive(s.voice); });
}

float AudioSource::time() const {
    return mainVoice != 0 ? Service().device().Time(mainVoice) : 0.0f;
}

void AudioSource::Refresh() {
    AudioDevice& device = Service().device();
    if (mainVoice != 0) {
        if (!device.IsActive(mainVoice)) {
            // Forgetting the ended voice makes time() return 0 and later Pause or Stop calls skip
            // it.
            mainVoice = 0;
        } else {
            const auto [gain, pan] = Mix(volume);
            device.SetGain(mainVoice, Mathf::Clamp01(volume), gain, pan);
        }
    }
    // Ended one-shots are removed first, so the loop below updates only active voices.
    std::erase_if(oneShots, [&](const OneShot& s) { return !device.IsActive(s.voice); });
    for (const OneShot& s : oneShots) {
        const float v = Mathf::Clamp01(volume * s.scale);
        const auto [gain, pan] = Mix(v);
        device.SetGain(s.voice, v, gain, pan);
    }
}

AudioSource* AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, Vector3 position, float volume) {
    if (!clip) {
        return nullptr;
    }
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = clip;
    source->volume = Mathf::Clamp01(volume);
    source->spatialBlend = 1.0f;
    source->minDistance = 10.0f;
    source->maxDistance = 100.0f;
    source->Play();
    // The temporary object is scheduled to go after the clip's length, so callers must not keep
    // the returned pointer longer than that.
    Object::Destroy(go, clip->length());
    return source;
}

void AudioSource::Awake() {
    AudioService& service = Service();
    service.EnsureAttached(World::Current());
    service.Register(this);
}

void AudioSource::OnEnable() {
    // Tied to enabling, so a source switched off and on again starts its clip over, OnDisable
    // having stopped it.
    if (playOnAwake && clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    StopAll();
}

void AudioSource::OnDestroy() {
    StopAll();
    if (auto* service = World::Current().FindService<AudioService>()) {
        service->Unregister(this);
    }
}

} // namespace engine
