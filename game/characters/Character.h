#pragma once
// One actor of a level: the player's character or a computer Hider or Seeker.
// It owns its living and corpse models (with their animators), the capsule
// that rays hit and that moves the player, its collected resources, its view
// cone and its behaviour machine. Its owner calls DoRoleAction once per act.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "game/art/CharacterModel.h"
#include "game/characters/CharacterAction.h"
#include "game/characters/CharacterBehaviour.h"
#include "game/characters/CharacterProperty.h"
#include "game/characters/FieldOfView.h"
#include "game/characters/SuspiciousIndicator.h"
#include "game/collectibles/Collector.h"
#include "game/collectibles/CollectorOwner.h"
#include "game/flow/LevelResult.h"
#include "game/flow/Role.h"

#include <array>
#include <memory>
#include <optional>

class Character : public engine::Component, public CollectorOwner {
public:
    /// Raised by Die with the dying character, inside the call.
    static inline engine::Event<Character*> OnDie;
    /// A Seeker counts as attacking this long (game seconds) after a kill.
    static constexpr double AttackDuration = 1.5;
    /// The last attack time of a character that has not attacked since its start.
    static constexpr double NeverAttacked = -1.0e9;
    /// Height of the character's object above the ground it stands on.
    static constexpr float StandingHeight = 0.5f;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Role GetRole() const { return role; }
    /// Stores the role and builds a fresh behaviour machine for it.
    void SetRole(Role value);
    bool IsPlayer() const override { return HasFlag(role, Role::Manual); }
    /// The living model is there and active.
    bool IsAlive() const;
    bool IsAttacking() const;
    /// Base speed plus the speed bonus; also shows or hides the over-speed effect.
    float Speed();
    float HearingRadius() { return GetCharacterProperty().HearingRadius(); }

    /// The set in force; built from the character's own fields when none was given.
    const CharacterProperty& GetCharacterProperty();
    void SetCharacterProperty(const CharacterProperty& value) { characterProperty = value; }
    bool CanMove() const { return canMove; }
    /// Stores the value; a placed navigation agent stops (or follows and is
    /// warped to the character) with it; without one the footsteps stop.
    void SetCanMove(bool value);
    /// The navigation agent that moves a computer character; added on first request.
    engine::NavMeshAgent* GetNavMeshAgent();

    /// Back to life for a new start; `isResetCollector` drops collected resources.
    void Renew(bool isResetCollector);
    /// One step of the behaviour machine, when alive and given a role.
    void Move();
    /// The per-act entry: move (when allowed), then for Seekers cast the view cone.
    void DoRoleAction();
    /// Kills a living target (a dead one is ignored and the attack time kept).
    void Kill(Character* target);
    void Die();
    /// The instant effect of a picked-up resource: keys and gold go to the
    /// player's profile (rounded to the nearest whole, ties to even); other
    /// kinds, and computer characters, get nothing here.
    void InstantUseResource(CollectibleType type, float amount);
    void InstantUseResource(const CollectibleResource& resource) override {
        InstantUseResource(resource.collectibleType, resource.Amount());
    }
    // What the collector reads of its character.
    engine::Vector3 CollectorPosition() const override;
    float CollectorRadius() const override;
    InvisibilityLook CollectorLook() const override;
    void BeginReTransform() { SetCanMove(false); }
    void EndReTransform() { SetCanMove(true); }
    /// Warps the navigation agent (if any) and moves the character there.
    void SetPosition(engine::Vector3 position);
    /// The end of a level, as the game manager announces it: stop running, hide
    /// the cone, cheer or tremble. `playerSide` is the player's role without
    /// Manual; characters of that role are on the player's side.
    void OnLevelEnd(LevelResult result, Role playerSide);
    /// Leaves a smoke puff at a world point; it swells and vanishes within
    /// SmokeLifetime seconds. A few puffs are reused in turn.
    void SpawnSmoke(engine::Vector3 at);
    static constexpr float SmokeLifetime = 0.8f;
    static constexpr int SmokePuffCount = 2;
    const std::array<engine::Ref<engine::GameObject>, SmokePuffCount>& SmokePuffs() const {
        return smokePuffs;
    }
    /// Puff `i` is showing (made, and neither vanished nor hidden).
    bool IsSmokeShown(int i) const;
    /// Plays a state on the living model's animator now.
    void PlayAliveBodyState(int stateHash);

    engine::Animator* CharacterAnimator() const { return aliveAnimator.get(); }
    engine::Animator* DeathAnimator() const { return deathAnimator.get(); }
    engine::CharacterController* GetCharacterController() const { return characterController.get(); }
    FieldOfView* GetFieldOfView() const { return fieldOfView.get(); }
    MoverFSM* Mover() const { return mover.get(); }
    const CharacterModel& Model() const { return model; }

    // The character's own values, used when the level gives no set for its role.
    FieldOfViewParameter fieldOfViewParameter;
    float speed = 7.0f;
    float hearingRadius = 5.0f;

    Collector collector{this};
    engine::Ref<SuspiciousIndicator> suspiciousIndicator;
    /// Game time of the last kill.
    double lastAttackTime = NeverAttacked;
    /// Who caught this character (none when it died some other way or lives),
    /// and the ray of its cone that did (-1: none).
    engine::Ref<Character> caughtBy;
    int caughtByRay = -1;
    /// Acts taken while alive.
    int roleActionCount = 0;

private:
    /// Builds the models, animators, capsule and view cone once.
    void Build();

    bool built = false;
    CharacterModel model;
    engine::Ref<engine::Animator> aliveAnimator;
    engine::Ref<engine::Animator> deathAnimator;
    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    std::unique_ptr<FieldOfView> fieldOfView;
    std::unique_ptr<MoverFSM> mover;
    std::optional<CharacterProperty> characterProperty;
    bool canMove = true;
    std::array<engine::Ref<engine::GameObject>, SmokePuffCount> smokePuffs;
    std::array<float, SmokePuffCount> smokeBorn{};
    std::array<bool, SmokePuffCount> smokeShowing{};
    int nextSmokePuff = 0;
    Role role = Role::NotSet;
};

/// The animator parameter (or state) key of an action: the hash of its name.
class CharacterAnimatorHashedKey {
public:
    static int ToAnimatorHashedKey(CharacterAction action);
};
