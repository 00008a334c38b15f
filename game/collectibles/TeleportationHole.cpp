/*
 * Carries characters from one vent to its partner and drives both light shafts. Each physics step
 * a vent looks for living characters over it, lights its shaft and asks the partner to fetch them,
 * so the tween sequence is built by the destination vent. A list shared by the whole world marks
 * who is travelling; it is filled when a trip starts and cleared when its sequence completes. The
 * shafts follow the time of the last OpenLit, which both standing on a vent and arriving through
 * it refresh.
 */
#include "game/collectibles/TeleportationHole.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/level/LevelProp.h"
#include "engine/physics/CharacterController.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/characters/Character.h"
#include "game/collectibles/MapLevel.h"
#include "game/flow/LevelManager.h"

#include <algorithm>
#include <string>

namespace {
const std::string openLitCall = "OpenLit";

// The characters between two vents, shared by every vent of the world.
struct TeleportingObjects {
    std::vector<engine::Ref<Character>> characters;
};

std::vector<engine::Ref<Character>>& Teleporting() {
    return engine::World::Current().Service<TeleportingObjects>().characters;
}

// With a null character this only purges entries whose character has been destroyed.
void Remove(std::vector<engine::Ref<Character>>& list, const Character* character) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [character](const engine::Ref<Character>& r) {
                                  return !r || r.get() == character; // also drops the destroyed
                              }),
               list.end());
}

void SetCapsuleEnabled(Character* character, bool on) {
    if (engine::CharacterController* capsule = character->GetCharacterController()) {
        capsule->SetEnabled(on);
    }
}
} // namespace

bool TeleportationHole::IsWithinRange(engine::Vector3 position) const {
    return MapLevel::IsOver(vent.get(), position);
}

bool TeleportationHole::IsTeleporting(const Character* character) {
    // An entry whose character was destroyed also yields null, so without this check null could
    // count as travelling.
    if (!character) {
        return false;
    }
    for (const engine::Ref<Character>& r : Teleporting()) {
        if (r.get() == character) {
            return true;
        }
    }
    return false;
}

void TeleportationHole::ConnectWith(TeleportationHole* other) {
    connectedHole = other;
    if (other) {
        other->connectedHole = this;
    }
}

void TeleportationHole::FixedUpdate() {
    const std::vector<engine::Ref<Character>>* characters = MapLevel::Characters(*this, level);
    if (!characters) {
        return;
    }
    TeleportationHole* partner = connectedHole.get();
    const engine::GameObject* center = holeCenter.get();
    const engine::Vector3 from = center ? center->transform()->position() : transform()->position();
    for (const engine::Ref<Character>& ref : *characters) {
        Character* c = ref.get();
        if (!c || !c->IsAlive() || !IsWithinRange(c->transform()->position())) {
            continue;
        }
        OpenLit();
        // A vent without a partner lights up but carries no one away.
        if (partner) {
            // This repeats every step while the character is still over the vent; the travelling
            // list turns the repeats into no-ops.
            partner->Teleport(c, from);
        }
    }
    // Runs every step, but an OpenLit earlier in the same step has just refreshed the time, so an
    // occupied vent stays lit.
    CloseLit();
}

void TeleportationHole::Teleport(Character* teleporter, engine::Vector3 teleportedFrom) {
    if (!teleporter || IsTeleporting(teleporter)) {
        return;
    }
    std::vector<engine::Ref<Character>>& travelling = Teleporting();
    // A character destroyed on the way never reaches the removal in OnComplete, so its stale entry
    // is swept out here.
    Remove(travelling, nullptr);
    travelling.emplace_back(teleporter);
    // Lights this destination vent as the sink ends, 0.45 s before the landing: 0.15 s under the
    // floor plus the 0.3 s rise.
    Invoke(openLitCall, SinkTime, [this] { OpenLit(); });

    const engine::GameObject* landing = positionAfterTeleportation.get();
    engine::Vector3 teleportPosition = landing ? landing->transform()->position() : transform()->position();
    teleportPosition.y = LandingHeight;
    const engine::GameObject* center = holeCenter.get();
    const engine::Vector3 arrival = center ? center->transform()->position() : transform()->position();

    teleporter->BeginReTransform();
    // The capsule stays off for the whole trip, because the path runs through the floor down to a
    // height of -4.
    SetCapsuleEnabled(teleporter, false);

    engine::Transform* t = teleporter->transform();
    // The completion callback runs later, so it holds a ref it can test rather than a raw pointer.
    engine::Ref<Character> who = teleporter;
    engine::Tweens::NewSequence()
        .Append(engine::Tweens::DOJump(t, {teleportedFrom.x, UnderDepth, teleportedFrom.z}, JumpPower, 1,
                                       SinkTime))
        .AppendInterval(UnderTime)
        .Append(engine::Tweens::DOMove(t, {arrival.x, UnderDepth, arrival.z}, 0.0f))
        .Append(
            engine::Tweens::DOJump(t, teleportPosition, JumpPower, 1, RiseTime).SetEase(engine::Ease::InExpo))
        .SetLink(teleporter->gameObject())
        .OnComplete([who, teleportPosition] {
            Character* c = who.get();
            if (!c) {
                return;
            }
            // Undoes the setup of Teleport: the character is put exactly on the landing point
            // before its capsule and its own movement come back, and from here on a vent may take
            // it again.
            Remove(Teleporting(), c);
            c->transform()->SetPosition(teleportPosition);
            SetCapsuleEnabled(c, true);
            c->EndReTransform();
        });
}

void TeleportationHole::OpenLit() {
    const float now = engine::Time::time();
    const float previous = lastOpenTime;
    lastOpenTime = now;
    // Calls that follow closely only refresh the time. Calls at 10.00 and 10.02 start no second
    // tween, while one at 10.60 after a gap does, since the shaft may have begun to close by then.
    if (now - previous <= LIT_OPEN_TIME) {
        return;
    }
    TweenLit(1.0f);
}

void TeleportationHole::CloseLit() {
    if (engine::Time::time() - lastOpenTime <= LIT_OPEN_TIME) {
        return;
    }
    engine::GameObject* shaft = lit.get();
    const bool closing = litGoal == 0.0f && litTween.IsPlaying();
    // Only a shaft at full scale starts to close: a shut one is left alone, and one still rising
    // is picked up by a later step.
    if (shaft && !closing && shaft->transform()->localScale().y == 1.0f) {
        TweenLit(0.0f);
    }
}

void TeleportationHole::TweenLit(float scaleY) {
    engine::GameObject* shaft = lit.get();
    if (!shaft) {
        return;
    }
    // Ends the previous tween first, so that an opening and a closing one never pull on the same
    // scale.
    engine::Tweens::Kill(shaft->transform());
    litGoal = scaleY;
    litTween =
        engine::Tweens::DOScaleY(shaft->transform(), scaleY, LIT_OPEN_TIME).SetEase(engine::Ease::OutExpo);
}
