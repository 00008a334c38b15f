/*
 * Makes characters leave fading footprints after walking through a puddle. On each fixed step the
 * puddle restarts the trail component of every living character over it, handing over its
 * settings. The trail's own Update then prints right and left feet in turn once the character is
 * outside, until the effect time runs out. Prints are taken from the effect pool and returned when
 * their life ends or the trail is disabled.
 */
#include "game/collectibles/Puddle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/level/LevelProp.h"
#include "engine/math/Quaternion.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "game/characters/Character.h"
#include "game/collectibles/MapLevel.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SimplePool.h"

#include <algorithm>

namespace {
// Room for the footprints of one trail still fading at once (40 a trail by default).
constexpr size_t kReservedFootprints = 48;
} // namespace

bool Puddle::IsWithinRange(engine::Vector3 point) const {
    return MapLevel::IsOver(puddleSprite.get(), point);
}

void Puddle::PrintFootprints(Character* character) {
    if (FootprintTrail* trail = FootprintTrail::Of(character)) {
        trail->Restart(*this);
    }
}

void Puddle::FixedUpdate() {
    const std::vector<engine::Ref<Character>>* characters = MapLevel::Characters(*this, level);
    if (!characters) {
        return;
    }
    for (const engine::Ref<Character>& ref : *characters) {
        Character* c = ref.get();
        if (!c || !c->IsAlive() || !IsWithinRange(c->transform()->position())) {
            continue;
        }
        PrintFootprints(c);
    }
}

FootprintTrail* FootprintTrail::Of(Character* character) {
    if (!character) {
        return nullptr;
    }
    // The trail stays on the character and is shared by all puddles, so the latest puddle to
    // restart it decides its settings.
    FootprintTrail* trail = character->gameObject()->GetComponent<FootprintTrail>();
    if (!trail) {
        trail = character->gameObject()->AddComponent<FootprintTrail>();
        trail->character = character;
        trail->footprints.reserve(kReservedFootprints);
    }
    return trail;
}

// Repeated on every fixed step spent in the puddle, which keeps the timer near zero, so affectTime
// effectively counts from the last step inside. Prints already on the ground are untouched and
// keep their own lifetime.
void FootprintTrail::Restart(Puddle& puddle) {
    source = &puddle;
    eulerAngles = puddle.footprintEulerAngles;
    y = puddle.transform()->position().y;
    affectTime = puddle.affectTime;
    timeBetweenFootStep = puddle.timeBetweenFootStep;
    footprintLifeTime = puddle.footprintLifeTime;
    timeElapsed = 0.0f;
    nextFootPrintTime = 0.0f;
    isRightLeg = true;
    printing = true;
}

void FootprintTrail::Update() {
    const float dt = engine::Time::deltaTime();
    // Runs before the printing check so that prints already laid keep ageing after the trail has
    // stopped.
    Fade(dt);
    if (!printing) {
        return;
    }
    const Puddle* puddle = source.get();
    const Character* walker = character.get();
    if (!puddle || !walker || timeElapsed >= affectTime) {
        printing = false;
        return;
    }
    timeElapsed += dt;
    const engine::Vector3 p = walker->transform()->position();
    // The next due time grows from the previous one, not from now, which holds the rhythm: with a
    // step of 0.25 prints fall due just after 0, 0.25 and 0.5. After a long frame the overdue
    // prints follow one per update.
    if (timeElapsed > nextFootPrintTime && !puddle->IsWithinRange(p)) {
        Print(*puddle, *walker);
        nextFootPrintTime += timeBetweenFootStep;
    }
}

void FootprintTrail::Print(const Puddle& puddle, const Character& walker) {
    const engine::Transform* t = walker.transform();
    const engine::Vector3 p = t->position();
    engine::Vector3 side = t->right();
    if (!isRightLeg) {
        side = side * -1.0f;
    }
    side = engine::Vector3::ClampMagnitude(side, 0.5f);
    // Switched before spawning, so a spawn that yields nothing still uses up this foot's turn.
    isRightLeg = !isRightLeg;
    // The height comes from the puddle, not the character, so prints stay on the puddle's level
    // even if the walker is above it.
    const engine::Vector3 at = engine::Vector3{p.x, y, p.z} + side;
    const engine::Quaternion rotation = engine::Quaternion::Euler(eulerAngles + t->eulerAngles());
    engine::GameObject* copy = SimplePool::Spawn(puddle.footprint, at, rotation, true);
    if (!copy) {
        return;
    }
    ++printedCount;
    Footprint f;
    f.object = copy;
    f.sprite = copy->GetComponent<engine::SpriteRenderer>();
    f.lifeTime = footprintLifeTime;
    f.startAlpha = puddle.footprintColor.a;
    if (engine::SpriteRenderer* s = f.sprite.get()) {
        s->color = puddle.footprintColor; // a reused copy had faded out
    }
    footprints.push_back(f);
}

void FootprintTrail::Fade(float dt) {
    // Each footprint fades with the in-circ curve and goes back to the pool when
    // its time is up; the rest keep their order.
    size_t kept = 0;
    for (size_t i = 0; i < footprints.size(); ++i) {
        Footprint& f = footprints[i];
        f.age += dt;
        // Also protects the division below: a lifetime of 0 ends here.
        if (f.age >= f.lifeTime) {
            SimplePool::Despawn(f.object.get());
            continue;
        }
        if (engine::SpriteRenderer* s = f.sprite.get()) {
            // The curve starts slowly: at half the lifetime it is 1 - sqrt(0.75), about 0.13, so
            // the print still has 87% of its starting alpha.
            s->SetAlpha(f.startAlpha *
                        (1.0f - engine::Easing::Evaluate(engine::Ease::InCirc, f.age / f.lifeTime)));
        }
        // Survivors slide down over removed entries; until the first removal both indexes match
        // and no copy is needed.
        if (kept != i) {
            footprints[kept] = f;
        }
        ++kept;
    }
    footprints.resize(kept);
}

void FootprintTrail::OnDisable() {
    // The character left the level (back to its pool): its footprints go back at once.
    printing = false;
    for (const Footprint& f : footprints) {
        SimplePool::Despawn(f.object.get());
    }
    // Emptied so that a later Fade cannot return the same objects to the pool a second time.
    footprints.clear();
}
