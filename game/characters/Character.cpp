/*
 * Runs a character's life in a match: building its body and components, acting each step, catching
 * others, dying and being renewed. Build may be reached first from Awake, SetRole or Renew, and
 * does its work once. DoRoleAction is the step: it moves, collects and, for a Seeker, draws the
 * view cone. Being alive is not stored but read from the living body's active flag, which Die and
 * Renew switch. The catch highlight and smoke puffs are separate objects, so the character hides
 * and destroys them itself.
 */
#include "game/characters/Character.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/art/Art.h"
#include "game/art/CharacterRig.h"
#include "game/characters/MatchContext.h"
#include "game/data/Profile.h"
#include "game/flow/Constants.h"
#include "game/flow/GameManager.h" // its static level-end event only: characters link nothing of the flow
#include "game/services/Analytics.h"
#include "game/services/SoundManager.h"

#include <cmath>

void Character::Awake() {
    Build();
    GameManager::OnLevelEnd.Subscribe(this, [this](LevelResult result) {
        // The mode is read when the event fires, so a mode chosen after Awake still counts.
        const GameMode mode = MatchContext::CurrentMode();
        OnLevelEnd(result, mode == GameMode::HIDE   ? Role::Hider
                           : mode == GameMode::SEEK ? Role::Seeker
                                                    : Role::NotSet);
    });
}

void Character::Build() {
    if (built) {
        return;
    }
    built = true;
    gameObject()->layer = engine::Layers::Character;
    model = Art::BuildCharacter("Model", transform());
    if (model.alive) {
        aliveAnimator = model.alive->AddComponent<engine::Animator>();
        aliveAnimator->SetController(CharacterRig::Alive());
    }
    if (model.dead) {
        deathAnimator = model.dead->AddComponent<engine::Animator>();
        deathAnimator->SetController(CharacterRig::Corpse());
    }
    auto* capsule = gameObject()->AddComponent<engine::CharacterController>();
    // The model's feet are at y = -0.5; the capsule rests its skin width above
    // the ground so that a character placed at standing height starts clear of it.
    capsule->radius = 0.5f;
    capsule->height = 1.2f;
    // Half the height is 0.6, so the capsule's bottom sits at -0.5 + skinWidth: a skin of 0.08
    // puts the centre at 0.18 and the bottom at -0.42. A change of height needs the 0.6 changed
    // too.
    capsule->center = {0.0f, -0.5f + capsule->skinWidth + 0.6f, 0.0f};
    if (model.fovMeshFilter) {
        // The cone lies low, but high enough that its rays meet the capsules.
        engine::Transform* holder = model.fovMeshFilter->transform();
        holder->SetLocalPosition({0.0f, -0.3f, 0.0f});
    }
    characterController = capsule;
    if (engine::SpriteRenderer* mark = model.suspicion.get()) {
        // Hidden until shown; its object stays active from now on.
        auto* indicator = mark->gameObject()->AddComponent<SuspiciousIndicator>();
        indicator->sprite = mark;
        // Both are switched off before the object is activated, so the mark does not flash up on
        // activation.
        indicator->SetEnabled(false);
        mark->SetEnabled(false);
        mark->gameObject()->SetActive(true);
        suspiciousIndicator = indicator;
    }
    if (model.fovMeshFilter) {
        fieldOfView = std::make_unique<FieldOfView>(GetCharacterProperty().FieldOfViewParameter(), this,
                                                    model.fovMeshFilter.get());
    }
}

void Character::SetRole(Role value) {
    Build();
    role = value;
    // Made after the role is stored, so a mover that asks for the role gets the new one. The old
    // mover is destroyed only after the new one is constructed, so both exist for a moment.
    mover = std::make_unique<MoverFSM>(this);
    if (model.fovMeshFilter) {
        // The player's cone is drawn in its own colour.
        if (auto* cone = model.fovMeshFilter->gameObject()->GetComponent<engine::MeshRenderer>()) {
            // Replaces the whole material list with this single one.
            cone->materials.assign(1, Art::ViewConeMaterial(IsPlayer()));
        }
    }
}

bool Character::IsAlive() const {
    // A character without a living body model counts as dead.
    return model.alive && model.alive->activeSelf();
}

bool Character::IsAttacking() const {
    return engine::Time::time() - lastAttackTime <= AttackDuration;
}

// Adds the collected bonus to the base speed and, on the way, shows the overspeed effect if the
// bonus reaches the threshold and no invisibility is held. SetActive is called only when the
// effect's state has to change.
float Character::Speed() {
    const float bonus = collector.GetResource(CollectibleType::Speed);
    if (engine::GameObject* fx = model.overSpeedFX.get()) {
        const bool show = bonus >= Constants::OVERSPEED_THRESHOLD &&
                          collector.GetResource(CollectibleType::Invisible) == 0.0f;
        if (fx->activeSelf() != show) {
            fx->SetActive(show);
        }
    }
    return bonus + GetCharacterProperty().Speed();
}

const CharacterProperty& Character::GetCharacterProperty() {
    // Created on first need and reused while it is set. The first need can come from Build, when
    // it makes the field of view.
    if (!characterProperty) {
        characterProperty = CharacterProperty(fieldOfViewParameter, speed, hearingRadius, role);
    }
    return *characterProperty;
}

// Reverses Die: the capsule and living body come back, the corpse goes, and the record of who
// caught the character is wiped. Passing false keeps the collected resources.
void Character::Renew(bool isResetCollector) {
    Build();
    caughtBy = nullptr;
    caughtByRay = -1;
    if (fieldOfView) {
        fieldOfView->Highlight().Hide();
    }
    if (characterController) {
        characterController->SetEnabled(true);
    }
    if (model.alive) {
        model.alive->SetActive(true);
    }
    if (model.dead) {
        model.dead->SetActive(false);
    }
    SetCanMove(true);
    if (fieldOfView) {
        fieldOfView->DeleteFieldOfView();
    }
    lastAttackTime = NeverAttacked; // a fresh start is not an attack in progress
    if (isResetCollector) {
        collector.Reset();
    }
}

void Character::Move() {
    if (IsAlive() && role != Role::NotSet && mover) {
        mover->Move();
    }
}

void Character::DoRoleAction() {
    if (!IsAlive()) {
        return;
    }
    // Counts the steps taken alive, including those in which movement is barred.
    ++roleActionCount;
    if (canMove) {
        // Movement comes first, so collecting and the view cone work from the position reached in
        // this step. A character that may not move still does both.
        Move();
    }
    collector.Collect();
    if (HasFlag(role, Role::Seeker) && fieldOfView) {
        fieldOfView->DrawFieldOfView();
    }
}

void Character::Kill(Character* target) {
    // Die makes IsAlive false, so a second catch of the same target ends here without another bite
    // or death event.
    if (!target || !target->IsAlive()) {
        return;
    }
    lastAttackTime = engine::Time::time();
    if (aliveAnimator) {
        aliveAnimator->SetTrigger("Attack");
    }
    SoundManager::Instance()->PlaySoundBite(transform()->position());
    // The catcher and ray are recorded before Die, because Die raises OnDie and its listeners may
    // ask for them.
    target->caughtBy = this;
    target->caughtByRay = fieldOfView ? fieldOfView->CurrentRay() : -1;
    target->Die();
}

void Character::Die() {
    if (characterController) {
        characterController->SetEnabled(false);
    }
    if (model.alive) {
        model.alive->SetActive(false);
    }
    if (model.dead) {
        model.dead->SetActive(true);
    }
    if (deathAnimator) {
        // Played after the corpse has been activated, since its animator sits on that object.
        deathAnimator->Play("Die");
    }
    // Raised after the bodies are swapped, so listeners already see IsAlive() return false. The
    // movers stop their agents on this event.
    OnDie.Invoke(this);
    if (IsPlayer()) {
        SoundManager::Instance()->StopFootStep();
    }
}

void Character::InstantUseResource(CollectibleType type, float amount) {
    ::Profile* profile = MatchContext::CurrentProfile();
    if (!IsPlayer() || !profile) {
        return;
    }
    // Rounds to the nearest whole number; in the default rounding mode halves go to the even one,
    // so 2.5 gives 2 and 3.5 gives 4. Types other than Key and Gold have no effect here.
    const int n = static_cast<int>(std::nearbyint(amount));
    if (type == CollectibleType::Key) {
        profile->AddKey(n, "Collectible");
        const int level = MatchContext::CurrentLevel();
        Analytics::LogLevelCollectKeyTheFirst(level);
        Analytics::LogLevelCollectKeyTheSecond(level);
    } else if (type == CollectibleType::Gold) {
        profile->AddGold(n, "Collectible");
    }
}

engine::Vector3 Character::CollectorPosition() const {
    return transform()->position();
}

float Character::CollectorRadius() const {
    const engine::CharacterController* capsule = characterController.get();
    return capsule ? capsule->radius : 0.0f;
}

InvisibilityLook Character::CollectorLook() const {
    InvisibilityLook look;
    look.body = model.body;
    for (const engine::Ref<engine::GameObject>& hat : model.hats) {
        // The first active hat is taken as the worn one; with none active the look keeps its
        // default hat.
        if (engine::GameObject* worn = hat.get(); worn && worn->activeSelf()) {
            look.hat = worn->GetComponent<engine::MeshRenderer>();
            break;
        }
    }
    look.tongue = model.tongue;
    look.shadow = model.shadow;
    look.bodyOutline = Art::BodyOutlineMaterials();
    look.hatOutline = Art::HatOutlineMaterials();
    return look;
}

void Character::SetPosition(engine::Vector3 position) {
    if (navMeshAgent) {
        // The agent tracks a position of its own, so it is warped along with the transform to keep
        // the two in agreement.
        navMeshAgent->Warp(position);
    }
    transform()->SetPosition(position);
}

void Character::SetCanMove(bool value) {
    // Stored before the agent is checked, so the flag also holds for characters without a usable
    // agent. Those leave through the early return, which stops the footstep sound whichever value
    // was passed.
    canMove = value;
    engine::NavMeshAgent* agent = navMeshAgent.get();
    if (!agent || !agent->enabled() || !agent->isOnNavMesh()) {
        SoundManager::Instance()->StopFootStep();
        return;
    }
    agent->isStopped = !canMove;
    agent->updatePosition = canMove;
    if (canMove) {
        // While updatePosition was off the agent and the transform could drift apart, so the agent
        // is brought back to where the character stands.
        agent->Warp(transform()->position());
    }
}

engine::NavMeshAgent* Character::GetNavMeshAgent() {
    if (!navMeshAgent) {
        // An agent already on the object is adopted with its own base offset; StandingHeight is
        // given only to one added here.
        engine::NavMeshAgent* agent = gameObject()->GetComponent<engine::NavMeshAgent>();
        if (!agent) {
            agent = gameObject()->AddComponent<engine::NavMeshAgent>();
            agent->baseOffset = StandingHeight; // the object stands this high above its feet
        }
        navMeshAgent = agent;
    }
    return navMeshAgent.get();
}

void Character::OnEnable() {
    // A character enabled off the navigation mesh is put on its nearest point.
    engine::NavMeshAgent* agent = navMeshAgent.get();
    engine::NavMeshHit hit;
    // Does nothing until GetNavMeshAgent has cached an agent. If no mesh point lies within 100
    // units, the agent is left as it is, still disabled if OnDisable switched it off.
    if (agent && !agent->isOnNavMesh() &&
        engine::NavMesh::SamplePosition(transform()->position(), &hit, 100.0f)) {
        agent->Warp(hit.position);
        agent->SetEnabled(true);
    }
}

void Character::OnLevelEnd(LevelResult result, Role playerSide) {
    if (!IsAlive()) {
        return;
    }
    if (aliveAnimator) {
        aliveAnimator->SetBool("Run", false);
    }
    if (fieldOfView) {
        fieldOfView->DeleteFieldOfView();
    }
    // An undecided end still stops the run animation and removes the cone, but plays neither
    // closing pose.
    if (result == LevelResult::NotDecided || !aliveAnimator) {
        return;
    }
    const bool playerSideWon = result == LevelResult::Win;
    const bool onPlayerSide = IsPlayer() || (playerSide != Role::NotSet && role == playerSide);
    // Equal values mean this character's side won. In HIDE mode a lost match gives a Seeker false
    // == false, so it plays Victory while the player trembles. With no side set, only the player
    // counts as the player's side.
    aliveAnimator->SetTrigger(onPlayerSide == playerSideWon ? "Victory" : "Tremble");
}

void Character::PlayAliveBodyState(int stateHash) {
    if (aliveAnimator) {
        aliveAnimator->Play(stateHash);
    }
}

namespace {
// A puff stays active once made and shows through its renderer: turning it
// on and off is then a flag, not an activation of its object.
engine::MeshRenderer* PuffLook(engine::GameObject* puff) {
    return puff ? puff->GetComponent<engine::MeshRenderer>() : nullptr;
}
} // namespace

// The flag is a cheap first test; the puff's object and renderer have the last word, since either
// may have been switched off or destroyed meanwhile. The index must lie within SmokePuffCount.
bool Character::IsSmokeShown(int i) const {
    if (!smokeShowing[i]) {
        return false;
    }
    engine::GameObject* puff = smokePuffs[i].get();
    const engine::MeshRenderer* look = PuffLook(puff);
    return puff && puff->activeInHierarchy() && look && look->enabled();
}

void Character::SpawnSmoke(engine::Vector3 at) {
    engine::Ref<engine::GameObject>& puff = smokePuffs[nextSmokePuff];
    if (!puff) { // made on first use, again if its scene went away
        puff = Art::BuildSmokePuff();
    }
    puff->transform()->SetPosition(at);
    puff->transform()->SetRotation(engine::Quaternion::identity());
    // The same size Update gives a puff of age 0, so growth starts without a jump.
    puff->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
    if (!puff->activeSelf()) {
        puff->SetActive(true);
    }
    if (engine::MeshRenderer* look = PuffLook(puff.get())) {
        look->SetEnabled(true);
    }
    smokeBorn[nextSmokePuff] = engine::Time::time();
    smokeShowing[nextSmokePuff] = true;
    // The slots are used in a ring: after the last comes slot 0, and a puff still showing there is
    // moved and started again.
    nextSmokePuff = (nextSmokePuff + 1) % SmokePuffCount;
}

void Character::Update() {
    if (fieldOfView) {
        fieldOfView->Highlight().Refresh();
    }
    const float now = engine::Time::time();
    for (int i = 0; i < SmokePuffCount; ++i) {
        if (!smokeShowing[i]) {
            continue; // most frames: nothing to resolve
        }
        // Clears a flag that no longer matches its puff. Passing this test also means the puff and
        // its renderer exist, which the lines below rely on.
        if (!IsSmokeShown(i)) {
            smokeShowing[i] = false;
            continue;
        }
        engine::GameObject* puff = smokePuffs[i].get();
        const float age = now - smokeBorn[i];
        if (age >= SmokeLifetime) {
            PuffLook(puff)->SetEnabled(false);
            smokeShowing[i] = false;
        } else {
            // Grows evenly from 0.6 to 1.4 over the lifetime: halfway through, the size is 0.6 +
            // 0.4 = 1.0.
            const float size = 0.6f + 0.8f * age / SmokeLifetime;
            puff->transform()->SetLocalScale({size, size, size});
        }
    }
}

void Character::OnDisable() {
    if (navMeshAgent) {
        navMeshAgent->SetEnabled(false);
    }
    for (engine::Ref<engine::GameObject>& puff : smokePuffs) {
        if (engine::MeshRenderer* look = PuffLook(puff.get())) {
            // Update ages the puffs, and a disabled character gets no updates, so puffs left
            // visible would hang in the air.
            look->SetEnabled(false);
        }
    }
    smokeShowing.fill(false);
    if (fieldOfView) {
        fieldOfView->Highlight().Hide();
    }
}

void Character::OnDestroy() {
    // The highlight's root has no parent, so it would outlast the character if it were not
    // released here.
    if (fieldOfView) {
        fieldOfView->Highlight().Release();
    }
    for (engine::Ref<engine::GameObject>& puff : smokePuffs) {
        if (puff) {
            engine::Object::Destroy(puff.get());
        }
    }
}

void Character::LateUpdate() {
    // A character that fell off the map is put back at standing height.
    engine::Transform* t = transform();
    // Only the height is corrected: (3, -2, 5) becomes (3, 0.5, 5). A character that may not move
    // is left where it is.
    if (canMove && t->position().y < -1.4f) {
        engine::Vector3 p = t->position();
        p.y = 0.5f;
        t->SetPosition(p);
    }
}

int CharacterAnimatorHashedKey::ToAnimatorHashedKey(CharacterAction action) {
    // The hash comes from the action's text, so that text has to match the animator's state name
    // for PlayAliveBodyState to find it.
    return engine::Animator::StringToHash(ToString(action));
}
