/*
 * Keeps the books of a mixer without making any sound. Start appends a voice and hands out its id,
 * Update advances each unpaused voice, and a voice leaves the list through Stop or when Update
 * finds a non-looping one at its clip's end. Starts, stops, pauses, resumes and ends pass through
 * Record, which copies the voice's parameters as they stand at that moment; gain changes are
 * stored but not logged. An id no longer in the list is ignored, so a caller may keep one after
 * its voice has ended.
 */
#include "engine/audio/NullAudioDevice.h"

#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Nothing is removed from names, and an unordered_set does not move its elements when it rehashes,
// so the returned view stays valid even across ClearEvents.
std::string_view NullAudioDevice::Intern(const std::string& name) {
    auto it = names.find(name);
    if (it == names.end()) {
        it = names.insert(name).first;
    }
    return *it;
}

NullAudioDevice::Voice* NullAudioDevice::Find(int voice) {
    for (auto& [id, v] : voices) {
        if (id == voice) {
            return &v;
        }
    }
    return nullptr;
}

const NullAudioDevice::Voice* NullAudioDevice::Find(int voice) const {
    return const_cast<NullAudioDevice*>(this)->Find(voice);
}

void NullAudioDevice::Erase(int voice) {
    auto it = std::find_if(voices.begin(), voices.end(),
                           [voice](const auto& entry) { return entry.first == voice; });
    if (it != voices.end()) {
        voices.erase(it);
    }
}

// Reads the voice while it is still listed, so code that ends a voice records first and erases
// afterwards. With MaxEvents at 4096, an event that finds the log full drops 2048 old ones and
// leaves 2049.
void NullAudioDevice::Record(AudioEventKind kind, int id, const Voice& v) {
    if (events.size() >= MaxEvents) {
        // Events hold no owning members, so dropping the older half only moves bytes.
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(MaxEvents / 2));
    }
    static const std::string none;
    events.push_back(AudioEvent{kind, id, v.params.sourceId, Intern(v.params.sourceName),
                                Intern(v.clip ? v.clip->name() : none), v.params.volume, v.params.gain,
                                v.params.pan, v.params.loop, v.params.oneShot, Time::unscaledTime(),
                                Time::frameCount()});
}

int NullAudioDevice::Start(const AudioClipPtr& clip, const VoiceParams& params) {
    if (!clip) {
        return 0;
    }
    // Ids begin at 1, which leaves 0 free to mean that no voice was started.
    const int id = nextVoice++;
    voices.emplace_back(id, Voice{clip, params});
    Record(AudioEventKind::Play, id, voices.back().second);
    return id;
}

void NullAudioDevice::Stop(int voice) {
    const Voice* v = Find(voice);
    if (!v) {
        return;
    }
    Record(AudioEventKind::Stop, voice, *v);
    Erase(voice);
}

void NullAudioDevice::Pause(int voice) {
    if (Voice* v = Find(voice); v && !v->paused) {
        v->paused = true;
        Record(AudioEventKind::Pause, voice, *v);
    }
}

void NullAudioDevice::Resume(int voice) {
    if (Voice* v = Find(voice); v && v->paused) {
        v->paused = false;
        Record(AudioEventKind::Resume, voice, *v);
    }
}

void NullAudioDevice::SetGain(int voice, float volume, float gain, float pan) {
    if (Voice* v = Find(voice)) {
        v->params.volume = volume;
        v->params.gain = gain;
        v->params.pan = pan;
    }
}

bool NullAudioDevice::IsActive(int voice) const {
    return Find(voice) != nullptr;
}

bool NullAudioDevice::IsPaused(int voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

float NullAudioDevice::Time(int voice) const {
    const Voice* v = Find(voice);
    if (!v) {
        return 0.0f;
    }
    const double length = v->clip->length();
    // A looping position keeps growing and is wrapped only here: 5 s into a 2 s clip reads as 1 s.
    return static_cast<float>(v->params.loop ? std::fmod(v->position, length)
                                             : std::min(v->position, length));
}

void NullAudioDevice::Update(float unscaledDeltaTime) {
    ended.clear();
    for (auto& [id, v] : voices) {
        if (v.paused) {
            continue;
        }
        v.position += unscaledDeltaTime;
        if (!v.params.loop && v.position >= v.clip->length()) {
            ended.push_back(id); // in start order: voices are kept by id
        }
    }
    // Erasing shifts later entries of the vector and would break the walk above, so the ids are
    // collected first and each is looked up afresh.
    for (int id : ended) {
        if (const Voice* v = Find(id)) {
            Record(AudioEventKind::End, id, *v);
            Erase(id);
        }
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
    const Voice* v = Find(voice);
    return v ? std::pair{v->params.volume, v->params.gain} : std::pair{-1.0f, -1.0f};
}

std::vector<std::string> NullAudioDevice::PlayingClips() const {
    std::vector<std::string> out;
    out.reserve(voices.size());
    for (const auto& [id, v] : voices) {
        out.push_back(v.clip->name());
    }
    return out;
}

} // namespace engine
