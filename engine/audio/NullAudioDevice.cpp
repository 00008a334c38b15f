#include "engine/audio/NullAudioDevice.h"

#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void NullAudioDevice::Record(AudioEventKind kind, int id, const Voice& v) {
    events.push_back(AudioEvent{kind, id, v.params.sourceId, v.params.sourceName,
                                v.clip ? v.clip->name() : "", v.params.volume, v.params.gain, v.params.pan,
                                v.params.loop, v.params.oneShot, Time::unscaledTime(), Time::frameCount()});
}

int NullAudioDevice::Start(const AudioClipPtr& clip, const VoiceParams& params) {
    if (!clip) {
        return 0;
    }
    const int id = nextVoice++;
    Voice& v = voices[id];
    v.clip = clip;
    v.params = params;
    Record(AudioEventKind::Play, id, v);
    return id;
}

void NullAudioDevice::Stop(int voice) {
    auto it = voices.find(voice);
    if (it == voices.end()) {
        return;
    }
    Record(AudioEventKind::Stop, voice, it->second);
    voices.erase(it);
}

void NullAudioDevice::Pause(int voice) {
    auto it = voices.find(voice);
    if (it != voices.end() && !it->second.paused) {
        it->second.paused = true;
        Record(AudioEventKind::Pause, voice, it->second);
    }
}

void NullAudioDevice::Resume(int voice) {
    auto it = voices.find(voice);
    if (it != voices.end() && it->second.paused) {
        it->second.paused = false;
        Record(AudioEventKind::Resume, voice, it->second);
    }
}

void NullAudioDevice::SetGain(int voice, float volume, float gain, float pan) {
    auto it = voices.find(voice);
    if (it != voices.end()) {
        it->second.params.volume = volume;
        it->second.params.gain = gain;
        it->second.params.pan = pan;
    }
}

bool NullAudioDevice::IsActive(int voice) const {
    return voices.count(voice) != 0;
}

bool NullAudioDevice::IsPaused(int voice) const {
    auto it = voices.find(voice);
    return it != voices.end() && it->second.paused;
}

float NullAudioDevice::Time(int voice) const {
    auto it = voices.find(voice);
    if (it == voices.end()) {
        return 0.0f;
    }
    const double length = it->second.clip->length();
    return static_cast<float>(it->second.params.loop ? std::fmod(it->second.position, length)
                                                     : std::min(it->second.position, length));
}

void NullAudioDevice::Update(float unscaledDeltaTime) {
    std::vector<int> ended;
    for (auto& [id, v] : voices) {
        if (v.paused) {
            continue;
        }
        v.position += unscaledDeltaTime;
        if (!v.params.loop && v.position >= v.clip->length()) {
            ended.push_back(id);
        }
    }
    std::sort(ended.begin(), ended.end());
    for (int id : ended) {
        Record(AudioEventKind::End, id, voices[id]);
        voices.erase(id);
    }
}

std::vector<AudioEvent> NullAudioDevice::PlaysOf(const std::string& clipName) const {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : events) {
        if (e.kind == AudioEventKind::Play && e.clip == clipName) {
            out.push_back(e);
        }
    }
    return out;
}

std::pair<float, float> NullAudioDevice::CurrentGain(int voice) const {
    auto it = voices.find(voice);
    return it == voices.end() ? std::pair{-1.0f, -1.0f}
                              : std::pair{it->second.params.volume, it->second.params.gain};
}

std::vector<std::string> NullAudioDevice::PlayingClips() const {
    std::vector<int> ids;
    for (const auto& [id, v] : voices) {
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (int id : ids) {
        out.push_back(voices.at(id).clip->name());
    }
    return out;
}

} // namespace engine
