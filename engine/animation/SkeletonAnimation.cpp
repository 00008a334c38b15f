/*
 * Moves one transform by playing named pose curves on numbered tracks. Definitions live in one
 * table shared by every player, while each component owns its tracks, their times and the rest
 * pose. Update advances the times, and Apply builds scale and position afresh from the rest pose,
 * so nothing accumulates between frames. Initialize must have run before anything can play; Update
 * does nothing until then.
 */
#include "engine/animation/SkeletonAnimation.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

struct Definition {
    float duration;
    SkeletonAnimation::PoseCurve curve;
};

std::unordered_map<std::string, Definition>& Library() {
    static std::unordered_map<std::string, Definition> library = [] {
        std::unordered_map<std::string, Definition> lib;
        lib["appear"] = {0.4f, [](float n) {
                             // Out-back to 1.2 over the first 60 %, then settle at 1.
                             float s;
                             if (n < 0.6f) {
                                 const float x = n / 0.6f;
                                 // Ease-out: n = 0.3 gives x = 0.5 and s = 1.2 * 0.75 = 0.9; at n
                                 // = 0.6 both branches meet at 1.2.
                                 s = 1.2f * (1.0f - (1.0f - x) * (1.0f - x));
                             } else {
                                 s = Mathf::Lerp(1.2f, 1.0f,
                                                 Mathf::SmoothStep(0.0f, 1.0f, (n - 0.6f) / 0.4f));
                             }
                             SkeletonAnimation::Pose p;
                             p.scale = {s, s, s};
                             // Starts 0.1 above rest and reaches it at n = 0.6; min holds it there
                             // instead of letting it sink below.
                             p.offset.y = 0.1f * (1.0f - std::min(1.0f, n / 0.6f));
                             return p;
                         }};
        return lib;
    }();
    return library;
}

} // namespace

void SkeletonAnimation::Define(const std::string& name, float duration, PoseCurve curve) {
    // Apply divides by the duration, so zero or less becomes a millisecond.
    Library()[name] = {duration > 0.0f ? duration : 0.001f, std::move(curve)};
}

bool SkeletonAnimation::HasAnimation(const std::string& name) {
    return Library().count(name) != 0;
}

TrackEntry* SkeletonAnimation::AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    auto it = Library().find(name);
    if (it == Library().end()) {
        Log::Error(Format("Animation not found: {0}", name));
        return nullptr;
    }
    // Map nodes stay put, so the returned pointer survives changes to other tracks, until this
    // track is cleared or the state is replaced.
    TrackEntry& entry = tracks[track];
    entry = TrackEntry{name, loop, 0.0f, it->second.duration};
    ++starts[name];
    return &entry;
}

TrackEntry* SkeletonAnimation::AnimationState::GetCurrent(int track) {
    auto it = tracks.find(track);
    return it == tracks.end() ? nullptr : &it->second;
}

void SkeletonAnimation::AnimationState::ClearTrack(int track) {
    tracks.erase(track);
}
void SkeletonAnimation::AnimationState::ClearTracks() {
    tracks.clear();
}

int SkeletonAnimation::AnimationState::StartCount(const std::string& name) const {
    auto it = starts.find(name);
    return it == starts.end() ? 0 : it->second;
}

void SkeletonAnimation::Initialize(bool overwrite) {
    if (state && !overwrite) {
        return;
    }
    // The transform may be in mid-animation; it goes back to rest first, or the pose read below
    // would be kept as the new rest pose.
    if (state) {
        transform()->SetLocalScale(restScale);
        transform()->SetLocalPosition(restPosition);
    }
    state = std::make_unique<AnimationState>();
    restScale = transform()->localScale();
    restPosition = transform()->localPosition();
}

void SkeletonAnimation::Awake() {
    Initialize(false);
}

void SkeletonAnimation::Update() {
    if (!state) {
        return;
    }
    const float dt = Time::deltaTime() * timeScale * state->timeScale;
    for (auto& [track, entry] : state->tracks) {
        entry.trackTime += dt;
    }
    // With nothing playing the object is left alone (back at rest once).
    if (!state->tracks.empty() || posed) {
        Apply();
        // After the tracks are cleared, one last Apply writes the rest pose; then posed is false
        // and other code may move the object.
        posed = !state->tracks.empty();
    }
}

void SkeletonAnimation::Apply() {
    // Tracks are layered in order; each multiplies the scale and adds its offset.
    Vector3 scale = restScale;
    Vector3 position = restPosition;
    for (const auto& [track, entry] : state->tracks) {
        auto it = Library().find(entry.animation);
        if (it == Library().end()) {
            continue;
        }
        const float d = it->second.duration;
        // With d = 0.4 and 1.0 s played, a loop gives 0.2 / 0.4 = 0.5, while a one-shot clamps 2.5
        // to 1 and holds its last pose.
        const float n = entry.loop ? std::fmod(entry.trackTime, d) / d : Mathf::Clamp01(entry.trackTime / d);
        const Pose p = it->second.curve(n);
        scale = Vector3::Scale(scale, p.scale);
        position += p.offset;
    }
    transform()->SetLocalScale(scale);
    transform()->SetLocalPosition(position);
}

} // namespace engine
