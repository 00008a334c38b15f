#include "game/autoplay/AutoplayBot.h"

#include "engine/core/Transform.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/characters/Character.h"
#include "game/characters/FieldOfView.h"
#include "game/collectibles/Collectible.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

#include <algorithm>
#include <array>
#include <cmath>

using engine::Vector3;

namespace {
// Walls and props hide; characters and pickups do not.
constexpr int kWallMask =
    ~(engine::Layers::Mask(engine::Layers::Character) | engine::Layers::Mask(engine::Layers::Pickup) |
      engine::Layers::Mask(engine::Layers::IgnoreRaycast));
constexpr float kGridStep = 1.5f;     // spacing of the hiding places tried, metres
constexpr float kCornerReach = 0.35f; // a path corner counts as reached this close
// Seconds ahead a moving seeker's walk is foreseen: soon, and soon enough to still get away.
constexpr std::array<float, 2> kLookAheads = {0.6f, 1.5f};
constexpr float kNoWalk = -1e30f;        // the score of a place no walk reaches
constexpr float kPickupPatience = 3.0f;  // game seconds to reach a pickup before giving up on pickups
constexpr float kSightMemory = 4.0f;     // seeking: seconds a hider out of sight is still followed
constexpr float kSightRangeScale = 1.3f; // seeking: what the screen shows around the player, by view distance
constexpr float kUnseenCap = 30.0f;      // seeking: a place unseen longer is no likelier to hide someone
constexpr float kPatrolWalkCost = 0.5f;  // seeking: unseen seconds a metre of walk is worth
constexpr float kSwitchMargin = 6.0f;    // how much better another hiding place must score to run there

float Flat(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

Vector3 Horizontal(Vector3 v) {
    return Vector3{v.x, 0.0f, v.z}.normalized();
}
} // namespace

SeekerView SeekerView::Of(Character& seeker) {
    SeekerView view;
    engine::Transform* body = seeker.transform();
    view.position = body->position();
    view.eye = view.position + Vector3{0.0f, 1.0f, 0.0f};
    view.forward = Horizontal(body->forward());
    const FieldOfViewParameter& cone = seeker.GetCharacterProperty().FieldOfViewParameter();
    view.viewDistance = cone.ViewDistance();
    view.fov = cone.Fov();
    if (FieldOfView* fov = seeker.GetFieldOfView(); fov && fov->transform()) {
        view.eye = fov->transform()->position();
        view.forward = Horizontal(fov->transform()->forward());
        view.viewDistance = fov->ViewDistance();
        view.fov = fov->FovAngle();
    }
    view.hearingRadius = seeker.HearingRadius();
    return view;
}

SeekerView SeekerView::Ahead(float seconds) const {
    SeekerView ahead = *this;
    if (velocity.sqrMagnitude() > 0.25f) {
        ahead.position = position + velocity * seconds;
        ahead.eye = eye + velocity * seconds;
        ahead.forward = Horizontal(velocity);
    }
    return ahead;
}

bool SeekerView::InLineOfSight(Vector3 point) const {
    const Vector3 target{point.x, eye.y, point.z};
    const Vector3 ray = target - eye;
    const float length = ray.magnitude();
    if (length < 0.01f) {
        return true;
    }
    engine::RaycastHit hit;
    return !engine::Physics::Raycast(eye, ray, &hit, length, kWallMask);
}

bool SeekerView::Sees(Vector3 point) const {
    if (Flat(point, position) > viewDistance) {
        return false;
    }
    const Vector3 to = Vector3{point.x - position.x, 0.0f, point.z - position.z};
    if (to.sqrMagnitude() > 1e-6f && Vector3::Angle(forward, to) > fov / 2.0f) {
        return false;
    }
    return InLineOfSight(point);
}

AutoplayBot::AutoplayBot() {
    seekers.reserve(32);
    lastSeen.reserve(16);
    path.corners.reserve(64);
    scratch.corners.reserve(64);
}

float AutoplayBot::HideScore(Vector3 candidate, std::span<const SeekerView> seekers, Vector3 player) {
    float score = 0.0f;
    float nearest = 25.0f; // beyond this, farther is no safer
    bool hidden = true;
    for (const SeekerView& s : seekers) {
        const float d = Flat(candidate, s.position);
        nearest = std::min(nearest, d);
        if (d < s.hearingRadius + 1.5f) {
            score -= 60.0f; // heard: it comes after the player
        }
        if (d < s.viewDistance + 4.0f && s.InLineOfSight(candidate)) {
            hidden = false;
            const Vector3 to{candidate.x - s.position.x, 0.0f, candidate.z - s.position.z};
            const bool inAngle =
                to.sqrMagnitude() < 1e-6f || Vector3::Angle(s.forward, to) <= s.fov / 2.0f + 10.0f;
            // In its cone now is a catch; in the open near it, one turn away.
            score -= inAngle && d < s.viewDistance + 1.5f ? 100.0f : 15.0f;
        }
    }
    score += nearest;
    if (hidden && !seekers.empty()) {
        score += 8.0f;
    }
    return score - 0.2f * Flat(candidate, player);
}

float AutoplayBot::HideScoreBound(Vector3 candidate, std::span<const SeekerView> seekers, Vector3 player) {
    // HideScore's own sums in its own order, with no seeker in sight: each
    // step is a float operation that keeps order, so no score exceeds it.
    float score = 0.0f;
    float nearest = 25.0f;
    for (const SeekerView& s : seekers) {
        const float d = Flat(candidate, s.position);
        nearest = std::min(nearest, d);
        if (d < s.hearingRadius + 1.5f) {
            score -= 60.0f;
        }
    }
    score += nearest;
    if (!seekers.empty()) {
        score += 8.0f;
    }
    return score - 0.2f * Flat(candidate, player);
}

Vector3 AutoplayBot::ChooseHidingPlace(std::span<const Vector3> candidates,
                                       std::span<const SeekerView> seekers, Vector3 player) {
    Vector3 best = player;
    float bestScore = -1e30f;
    for (const Vector3& c : candidates) {
        const float s = HideScore(c, seekers, player);
        if (s > bestScore) {
            bestScore = s;
            best = c;
        }
    }
    return best;
}

FrameInput AutoplayBot::Decide() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->GameStateController()->currentState) {
        return {};
    }
    const GameState now = gm->GameStateController()->CurrentGameState();
    const float time = engine::Time::time();
    LevelManager* level = gm->LoadedLevelManager();
    if (!stateKnown || now != state || stateLevel.get() != level) {
        stateKnown = true;
        state = now;
        stateLevel = level;
        stateSince = time;
        hasGoal = false;
        lastPlan = -1e9f;
        if (now == GameState::PRE_START_GAME) {
            // A new match: nothing seen yet.
            std::fill(lookedAt.begin(), lookedAt.end(), -1e9f);
            target = nullptr;
            patrolling = false;
        }
    }
    switch (state) {
    case GameState::LOBBY:
    case GameState::END_GAME:
        return {}; // the screens' buttons are the ScreenTapper's
    case GameState::PRE_START_GAME:
    case GameState::REVIVE:
    case GameState::IN_GAME:
        return level ? Play(*level, state) : FrameInput{};
    case GameState::SHOW_ROLE:
        return {};
    }
    return {};
}

FrameInput AutoplayBot::Play(LevelManager& level, GameState playState) {
    Character* player = level.Player();
    if (!player || !player->IsAlive()) {
        return {};
    }
    if (candidatesFor.get() != &level) {
        BuildCandidates(level);
    }
    const GameManager* gm = GameManager::Instance.get();
    if (gm->CurrentGameMode == GameMode::SEEK) {
        // Seekers wait out the countdowns; the player seeks in play only.
        return playState == GameState::IN_GAME ? Seek(level, *player) : FrameInput{};
    }
    return Hide(level, *player);
}

bool AutoplayBot::PlanDue(float now) {
    if (now - lastPlan < planInterval) {
        return false;
    }
    lastPlan = now;
    return true;
}

FrameInput AutoplayBot::Hide(LevelManager& level, Character& player) {
    const Vector3 at = player.transform()->position();
    const float now = engine::Time::time();
    if (PlanDue(now)) {
        WatchSeekers(level, now);
        Vector3 pickup;
        const bool pickupSafe =
            NearPickup(level, at, 6.0f, &pickup) &&
            std::none_of(seekers.begin(), seekers.end(), [&](const SeekerView& s) {
                return Flat(pickup, s.position) < s.hearingRadius + 3.0f || s.Sees(pickup);
            });
        Vector3 away;
        // Seekers wait out the countdown: then the time is best spent getting far away.
        const bool seekersAct = state == GameState::IN_GAME;
        if (seekersAct && Threatened(at) && FleeTarget(at, &away)) {
            if (!PlanTo(at, away)) {
                hasGoal = false;
            }
        } else if (pickupSafe) {
            PlanTo(at, pickup);
        } else {
            playerSpeed = player.Speed();
            float bestScore = 0.0f;
            const Vector3 best = ChooseSafeHidingPlace(at, &bestScore);
            // Keep to a plan unless another is clearly better: every move across the map is a risk.
            const bool keep = hasGoal && WalkScore(at, goal) >= bestScore - kSwitchMargin;
            if (!keep && !PlanTo(at, best)) {
                hasGoal = false;
            }
        }
    }
    return Follow(at);
}

void AutoplayBot::WatchSeekers(LevelManager& level, float now) {
    const auto& list = level.Seekers();
    if (seekersSeenIn.get() != &level || lastSeen.size() != list.size()) {
        seekersSeenIn = &level;
        lastSeen.assign(list.size(), {});
    }
    const float dt = now - lastWatch;
    lastWatch = now;
    seekers.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        Character* s = list[i].get();
        if (!s || !s->IsAlive() || s->IsPlayer()) {
            lastSeen[i].known = false;
            continue;
        }
        SeekerView view = SeekerView::Of(*s);
        if (lastSeen[i].known && dt > 0.0f && dt < 1.0f) {
            view.velocity = Vector3{view.position.x - lastSeen[i].position.x, 0.0f,
                                    view.position.z - lastSeen[i].position.z} /
                            dt;
        }
        seekers.push_back(view);
        if (view.velocity.magnitude() > 0.5f) {
            // Where it will be shortly, looking the way it walks: hide from that too.
            for (const float ahead : kLookAheads) {
                seekers.push_back(view.Ahead(ahead));
                seekers.back().velocity = {};
                seekers.back().foreseen = true;
            }
        }
        lastSeen[i] = {view.position, true};
    }
}

float AutoplayBot::PathDanger(const engine::NavMeshPath& walk, float speed) const {
    // Points every 1.5 m along the walk, each heard or seen by a seeker where
    // that seeker will be when the player gets there (foreseen up to 1.5 s).
    float danger = 0.0f;
    float walked = 0.0f;
    for (size_t k = 1; k < walk.corners.size(); ++k) {
        const Vector3 a = walk.corners[k - 1], b = walk.corners[k];
        const float length = Flat(a, b);
        const int samples = std::max(1, static_cast<int>(length / 1.5f));
        for (int j = 1; j <= samples; ++j) {
            const float share = static_cast<float>(j) / static_cast<float>(samples);
            const Vector3 p = a + (b - a) * share;
            const float when = std::min((walked + length * share) / std::max(speed, 1.0f), 1.5f);
            for (const SeekerView& now : seekers) {
                const SeekerView s = now.Ahead(when);
                if (Flat(p, s.position) < s.hearingRadius) {
                    danger += 4.0f;
                } else if (s.Sees(p)) {
                    danger += 8.0f;
                }
            }
            if (danger >= 80.0f) {
                return 80.0f;
            }
        }
        walked += length;
    }
    return danger;
}

bool AutoplayBot::Threatened(Vector3 at) const {
    return std::any_of(seekers.begin(), seekers.end(), [&](const SeekerView& s) {
        // A seeker walking this way that will see the player shortly is as good as one seeing it now.
        return s.foreseen ? s.Sees(at) : Flat(at, s.position) < s.hearingRadius + 2.0f || s.Sees(at);
    });
}

bool AutoplayBot::FleeTarget(Vector3 at, Vector3* to) const {
    float bestScore = kNoWalk;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Vector3& c = candidates[i];
        const float d = Flat(c, at);
        if (d < 2.0f || d > 10.0f) {
            continue;
        }
        // The straight way there keeps clear of every seeker, now and shortly.
        const Vector3 way{c.x - at.x, 0.0f, c.z - at.z};
        const bool clear = std::none_of(seekers.begin(), seekers.end(), [&](const SeekerView& s) {
            const Vector3 rel{s.position.x - at.x, 0.0f, s.position.z - at.z};
            const float along = std::clamp(Vector3::Dot(rel, way) / way.sqrMagnitude(), 0.0f, 1.0f);
            return (rel - way * along).magnitude() < 3.0f;
        });
        if (!clear) {
            continue;
        }
        // Running far is the point here, and into the open rather than a dead end.
        const float score = HideScore(c, seekers, at) + 0.2f * d + 0.5f * static_cast<float>(openness[i]);
        if (score > bestScore) {
            bestScore = score;
            *to = c;
        }
    }
    return bestScore > kNoWalk;
}

float AutoplayBot::WalkScore(Vector3 from, Vector3 to) {
    if (!engine::NavMesh::CalculatePath(from, to, &scratch) || scratch.corners.empty()) {
        return kNoWalk;
    }
    // A walk that stops short ends somewhere else: that place is what it is worth.
    const Vector3 end = scratch.corners.back();
    const float shortOf = scratch.status == engine::NavMeshPathStatus::PathComplete ? 0.0f : 20.0f;
    // HideScore's travel term by the walk's length, less what the walk passes.
    return HideScore(end, seekers, from) + 0.2f * Flat(end, from) - 0.2f * scratch.Length() -
           PathDanger(scratch, playerSpeed) - shortOf;
}

Vector3 AutoplayBot::ChooseSafeHidingPlace(Vector3 at, float* score) {
    // The few best places by HideScore, then the one whose walk is the safest.
    constexpr int kShortList = 12;
    std::array<std::pair<float, Vector3>, kShortList> shortList;
    int listed = 0;
    for (const Vector3& c : candidates) {
        // Sight only takes off, and being seen by none is what the bound
        // assumes: a place whose bound cannot enter the full list is passed
        // over without casting its rays.
        if (listed == kShortList && HideScoreBound(c, seekers, at) <= shortList[listed - 1].first) {
            continue;
        }
        const float s = HideScore(c, seekers, at);
        if (listed < kShortList || s > shortList[listed - 1].first) {
            int i = listed < kShortList ? listed++ : kShortList - 1;
            while (i > 0 && shortList[i - 1].first < s) {
                shortList[i] = shortList[i - 1];
                --i;
            }
            shortList[i] = {s, c};
        }
    }
    Vector3 best = at;
    *score = kNoWalk;
    for (int i = 0; i < listed; ++i) {
        const float s = WalkScore(at, shortList[i].second);
        if (s > *score) {
            *score = s;
            best = shortList[i].second;
        }
    }
    return best;
}

FrameInput AutoplayBot::Seek(LevelManager& level, Character& player) {
    const Vector3 at = player.transform()->position();
    const float now = engine::Time::time();
    const SeekerView eyes = SeekerView::Of(player);
    if (PlanDue(now)) {
        LookAround(eyes, now);
        if (Character* seen = SpotHider(level, eyes)) {
            target = seen;
            lastSeenAt = seen->transform()->position();
            lastSeenTime = now;
        } else if (target && (!target->IsAlive() || now - lastSeenTime > kSightMemory ||
                              Flat(at, lastSeenAt) < kCornerReach * 3.0f)) {
            // Gone where it went out of sight and not there, or too long ago: look elsewhere.
            target = nullptr;
        }
        Vector3 pickup;
        if (target) {
            patrolling = false;
            if (!PlanTo(at, lastSeenAt)) {
                hasGoal = false;
            }
        } else if (NearPickup(level, at, 4.0f, &pickup) && PlanTo(at, pickup) &&
                   path.status == engine::NavMeshPathStatus::PathComplete) {
            patrolling = false;
        } else {
            const bool there = !hasGoal || corner >= path.corners.size();
            // A place comes into view on the way: it is looked at, go on to the next.
            if (!patrolling || there || patrolPlace >= candidates.size() ||
                now - lookedAt[patrolPlace] < planInterval * 2.0f) {
                patrolPlace = ChoosePatrolPlace(candidates, lookedAt, now, at);
                patrolling = patrolPlace < candidates.size() && PlanTo(at, candidates[patrolPlace]);
                if (!patrolling) {
                    hasGoal = false;
                }
            }
        }
    }
    if (target && target->IsAlive() && lastSeenTime >= now - planInterval * 1.5f &&
        Flat(target->transform()->position(), at) < 2.5f) {
        // Close enough to face it straight on: the cone does the rest.
        const Vector3 to = Horizontal(target->transform()->position() - at);
        return FrameInput::FromAxes(to.x, to.z);
    }
    return Follow(at);
}

Character* AutoplayBot::SpotHider(LevelManager& level, const SeekerView& eyes) const {
    const float range = eyes.viewDistance * kSightRangeScale;
    Character* best = nullptr;
    float bestDistance = range;
    for (const engine::Ref<Character>& ref : level.Hiders()) {
        Character* h = ref.get();
        if (!h || !h->IsAlive() || h->IsPlayer()) {
            continue;
        }
        const Vector3 p = h->transform()->position();
        const float d = Flat(p, eyes.position);
        // The one already sought keeps its place unless another is clearly nearer.
        const float rank = d - (h == target.get() ? 3.0f : 0.0f);
        if (rank < bestDistance && d <= range && eyes.InLineOfSight(p)) {
            bestDistance = rank;
            best = h;
        }
    }
    return best;
}

void AutoplayBot::LookAround(const SeekerView& eyes, float now) {
    const float range = eyes.viewDistance * kSightRangeScale;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (lookedAt[i] < now && Flat(candidates[i], eyes.position) <= range &&
            eyes.InLineOfSight(candidates[i])) {
            lookedAt[i] = now;
        }
    }
}

size_t AutoplayBot::ChoosePatrolPlace(std::span<const Vector3> candidates, std::span<const float> lookedAt,
                                      float now, Vector3 from) {
    size_t best = candidates.size();
    float bestScore = -1e30f;
    for (size_t i = 0; i < candidates.size() && i < lookedAt.size(); ++i) {
        // Long unseen counts up to a point; beyond it the nearer place wins.
        const float unseen = std::min(now - lookedAt[i], kUnseenCap);
        const float score = unseen - kPatrolWalkCost * Flat(candidates[i], from);
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

bool AutoplayBot::NearPickup(LevelManager& level, Vector3 from, float reach, Vector3* at) {
    const float now = engine::Time::time();
    Collectible* nearest = now < pickupsIgnoredUntil ? nullptr : level.FindNearestCollectible(from);
    if (!nearest || Flat(nearest->transform()->position(), from) > reach) {
        return false;
    }
    if (pickupSought.get() != nearest) {
        pickupSought = nearest;
        pickupSince = now;
    } else if (now - pickupSince > kPickupPatience) {
        // Not reached in that long (it moves, or stands where a walk ends short): leave pickups be a while.
        pickupSought = nullptr;
        pickupsIgnoredUntil = now + 2.0f * kPickupPatience;
        return false;
    }
    *at = nearest->transform()->position();
    return true;
}

bool AutoplayBot::PlanTo(Vector3 from, Vector3 to) {
    if (!engine::NavMesh::CalculatePath(from, to, &path) || path.corners.empty()) {
        return false;
    }
    corner = path.corners.size() > 1 ? 1 : 0;
    hasGoal = true;
    goal = to;
    return true;
}

FrameInput AutoplayBot::Follow(Vector3 from) {
    if (!hasGoal) {
        return {};
    }
    while (corner < path.corners.size() && Flat(from, path.corners[corner]) < kCornerReach) {
        ++corner;
    }
    if (corner >= path.corners.size()) {
        return {}; // there: stand still
    }
    const Vector3 to = Horizontal(path.corners[corner] - from);
    return FrameInput::FromAxes(to.x, to.z);
}

void AutoplayBot::BuildCandidates(LevelManager& level) {
    candidatesFor = &level;
    candidates.clear();
    const Vector3 c = level.MapCenter();
    const float half = level.MapSize() / 2.0f;
    const int steps = static_cast<int>(level.MapSize() / kGridStep) + 1;
    candidates.reserve(static_cast<size_t>(steps) * static_cast<size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        for (int j = 0; j < steps; ++j) {
            const Vector3 p{c.x - half + kGridStep * static_cast<float>(i), c.y,
                            c.z - half + kGridStep * static_cast<float>(j)};
            engine::NavMeshHit hit;
            if (engine::NavMesh::SamplePosition(p, &hit, 1.0f) && Flat(hit.position, p) < 0.8f) {
                candidates.push_back(hit.position);
            }
        }
    }
    lookedAt.assign(candidates.size(), -1e9f);
    // How open each place is: the places within 3 m (a corridor's end has few, a hall many).
    openness.assign(candidates.size(), 0);
    for (size_t i = 0; i < candidates.size(); ++i) {
        for (size_t j = i + 1; j < candidates.size(); ++j) {
            if (Flat(candidates[i], candidates[j]) < 3.0f) {
                ++openness[i];
                ++openness[j];
            }
        }
    }
}
