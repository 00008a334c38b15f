#pragma once
// A small 2D animation player for flat effects (the suspicion mark): named
// animations played on numbered tracks, each animation a procedural pose of
// this object's transform over time. Its state exists once the component has
// woken (or after Initialize); until then animationState() is nullptr.
//
// Built-in animation: "appear" (0.4 s: pops in from nothing, overshoots to
// 1.2× and settles at the rest scale). Others can be added with Define.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Transform;

/// One animation playing on a track.
struct TrackEntry {
    std::string animation;
    bool loop = false;
    float trackTime = 0.0f; ///< seconds since it started
    float duration = 0.0f;
    /// A one-shot has played to its end (a loop never completes).
    bool IsComplete() const { return !loop && trackTime >= duration; }
};

class SkeletonAnimation : public Component {
public:
    /// Pose of the object at `normalized` 0..1 of the animation, as a scale
    /// multiplier and a position offset from the rest pose.
    struct Pose {
        Vector3 scale{1, 1, 1};
        Vector3 offset{0, 0, 0};
    };
    using PoseCurve = std::function<Pose(float normalized)>;
    /// Adds (or replaces) a named animation for every player.
    static void Define(const std::string& name, float duration, PoseCurve curve);
    static bool HasAnimation(const std::string& name);

    class AnimationState {
    public:
        /// Starts `name` on a track from its beginning (replacing what the
        /// track played). Unknown names log an error and return nullptr.
        TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
        /// What plays on the track, or nullptr.
        TrackEntry* GetCurrent(int track);
        void ClearTrack(int track);
        void ClearTracks();
        /// Animations started so far, by name (tests and debugging).
        int StartCount(const std::string& name) const;
        float timeScale = 1.0f;

    private:
        friend class SkeletonAnimation;
        std::map<int, TrackEntry> tracks;
        std::map<std::string, int> starts;
    };

    /// Makes the animation state (and takes the current transform as the rest
    /// pose); with `overwrite` a state that exists is replaced by a fresh one.
    void Initialize(bool overwrite);
    AnimationState* animationState() { return state.get(); }
    bool valid() const { return state != nullptr; }
    /// Playback rate of every track (multiplies the state's own timeScale).
    float timeScale = 1.0f;

protected:
    void Awake() override;
    void Update() override;

private:
    void Apply();
    std::unique_ptr<AnimationState> state;
    Vector3 restScale{1, 1, 1};
    Vector3 restPosition{0, 0, 0};
    bool posed = false;
};

} // namespace engine
