#pragma once
// The player's stand-in in play. Each frame it looks at what the game shows
// and moves the "Movement" joystick as a person would (the screens' buttons
// are tapped by the ScreenTapper). Hiding, it heads for
// the place its seekers are least likely to see or hear: far from them,
// behind walls, out of their cones. Seeking, it plays fair: it chases only
// hiders it sees (or has just seen, to where they went out of sight) and
// otherwise walks to the places it has not looked at for longest. Either way
// it takes a pickup that lies close by.
// It reads positions every frame, so it plays the same against computer
// characters that stand still or move.
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/navigation/NavMesh.h"
#include "game/autoplay/FrameInput.h"
#include "game/flow/GameState.h"

#include <span>
#include <vector>

class Character;
class Collectible;
class LevelManager;

/// What the bot knows of one seeker: where it stands and what it senses.
struct SeekerView {
    engine::Vector3 position;
    engine::Vector3 eye;     ///< where its view-cone rays start
    engine::Vector3 forward; ///< the cone's axis, horizontal
    float viewDistance = 7.0f;
    float fov = 90.0f; ///< the cone's full angle, degrees
    float hearingRadius = 5.0f;
    engine::Vector3 velocity; ///< horizontal, metres a second (zero when not known)
    bool foreseen = false;    ///< where a walking seeker will be shortly, not where one is

    static SeekerView Of(Character& seeker);
    /// The same seeker `seconds` from now, walking on as it walks, looking where it goes.
    SeekerView Ahead(float seconds) const;
    /// The point lies in the cone's angle and reach, and no wall hides it.
    bool Sees(engine::Vector3 point) const;
    /// No wall stands between the eye and the point (at eye height).
    bool InLineOfSight(engine::Vector3 point) const;
};

class AutoplayBot {
public:
    /// Game seconds between plans in play.
    float planInterval = 0.2f;

    AutoplayBot();

    /// The input for the next frame.
    FrameInput Decide();

    /// How good `candidate` is as a hiding place for a player at `player`
    /// (higher is better): far from every seeker, out of their hearing and
    /// cones, hidden by walls, not too far to run to.
    static float HideScore(engine::Vector3 candidate, std::span<const SeekerView> seekers,
                           engine::Vector3 player);
    /// The most HideScore can give `candidate`: its score if no seeker had it in sight.
    static float HideScoreBound(engine::Vector3 candidate, std::span<const SeekerView> seekers,
                                engine::Vector3 player);
    /// The best of `candidates` by HideScore; the player's own place when there are none.
    static engine::Vector3 ChooseHidingPlace(std::span<const engine::Vector3> candidates,
                                             std::span<const SeekerView> seekers, engine::Vector3 player);
    /// Seeking: the place to look next among `candidates`, each last looked at
    /// `lookedAt[i]` (game seconds): long unseen and not far to walk. The
    /// first one when all are equal; `candidates.size()` when there are none.
    static size_t ChoosePatrolPlace(std::span<const engine::Vector3> candidates,
                                    std::span<const float> lookedAt, float now, engine::Vector3 from);

private:
    FrameInput Play(LevelManager& level, GameState state);
    FrameInput Hide(LevelManager& level, Character& player);
    /// The seekers now, and for each one walking, where it will be shortly.
    void WatchSeekers(LevelManager& level, float now);
    /// The best hiding place reached by a complete walk, with its WalkScore.
    engine::Vector3 ChooseSafeHidingPlace(engine::Vector3 at, float* score);
    /// HideScore of `to` counting the walk there: its length and what sees or hears it.
    float WalkScore(engine::Vector3 from, engine::Vector3 to);
    /// What sees or hears the walk, each seeker where it will be when the player passes.
    float PathDanger(const engine::NavMeshPath& walk, float speed) const;
    /// A seeker hears or sees the player now.
    bool Threatened(engine::Vector3 at) const;
    /// Heard or seen: the best place a few metres off whose straight way
    /// passes no seeker, so the player runs away rather than past them.
    bool FleeTarget(engine::Vector3 at, engine::Vector3* to) const;
    FrameInput Seek(LevelManager& level, Character& player);
    /// The nearest living hider the player sees: within its sight range, no wall between.
    Character* SpotHider(LevelManager& level, const SeekerView& eyes) const;
    /// Marks the places the player sees now as looked at.
    void LookAround(const SeekerView& eyes, float now);
    /// A present pickup close enough to fetch first, or nullptr.
    bool NearPickup(LevelManager& level, engine::Vector3 from, float reach, engine::Vector3* at);
    /// Plans a walk to `goal` on the mesh; false when there is no way.
    bool PlanTo(engine::Vector3 from, engine::Vector3 goal);
    /// Axes along the planned walk from `from` (zero once there).
    FrameInput Follow(engine::Vector3 from);
    void BuildCandidates(LevelManager& level);
    bool PlanDue(float now);

    engine::Ref<LevelManager> candidatesFor;
    std::vector<engine::Vector3> candidates;
    std::vector<int> openness;   ///< per candidate: candidates within 3 m
    std::vector<float> lookedAt; ///< per candidate: when the seeking player last saw it
    engine::Vector3 lastSeenAt;  ///< where the hider sought was last seen
    float lastSeenTime = -1e9f;
    bool patrolling = false;
    size_t patrolPlace = 0;
    std::vector<SeekerView> seekers;
    struct Seen {
        engine::Vector3 position;
        bool known = false;
    };
    std::vector<Seen> lastSeen; ///< by the level's seeker slot
    engine::Ref<LevelManager> seekersSeenIn;
    float lastWatch = 0.0f;
    float playerSpeed = 7.0f;
    engine::NavMeshPath path;
    engine::NavMeshPath scratch;
    engine::Ref<Character> target; ///< the hider sought
    engine::Ref<Collectible> pickupSought;
    float pickupSince = 0.0f;
    float pickupsIgnoredUntil = -1e9f;
    size_t corner = 0;
    bool hasGoal = false;
    engine::Vector3 goal;
    float lastPlan = -1e9f;
    engine::Vector3 lastPlanPosition;
    int stuckPlans = 0;
    bool stateKnown = false;
    GameState state = GameState::LOBBY;
    engine::Ref<LevelManager> stateLevel; ///< a new level's lobby is a new lobby
    float stateSince = 0.0f;
};
