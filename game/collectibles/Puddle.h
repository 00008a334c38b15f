#pragma once
// A puddle on the map. Every living character of the level that stands in its
// wet area leaves a trail of wet footprints once it steps out: one every
// `timeBetweenFootStep` seconds, alternating right and left (right first),
// until `affectTime` seconds after it last stood in the water, each fading out
// over `footprintLifeTime` seconds and then going back to the effect pool.
// A character has one trail at a time (its FootprintTrail): standing in any
// puddle restarts it from that puddle, so a second puddle replaces the first.
// Footprints already placed fade on and go back to the pool exactly once, in
// the order they were placed, also when the trail restarts or ends.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/SpriteRenderer.h"
#include "game/collectibles/MapLevel.h"

#include <string>
#include <vector>

class Character;
class LevelManager;

namespace engine {
class LevelProp;
}

class Puddle : public engine::Component {
public:
    /// Effect-pool template of one footprint.
    std::string footprint = "Fx/Footprint";
    /// Base orientation of every footprint (Euler degrees; the character's heading is added).
    engine::Vector3 footprintEulerAngles{90, 0, 0};
    /// The colour (and opacity) each footprint starts with.
    engine::Color footprintColor{0.35f, 0.55f, 0.85f, 0.7f};
    float footprintLifeTime = 2.0f;
    float timeBetweenFootStep = 0.2f;
    float affectTime = 8.0f;
    /// The wet area.
    engine::Ref<engine::LevelProp> puddleSprite;

    /// The point, at the puddle's height, lies in the wet area.
    bool IsWithinRange(engine::Vector3 point) const;
    /// Starts the character's trail from this puddle, replacing the one it had.
    void PrintFootprints(Character* character);

protected:
    void FixedUpdate() override;

private:
    LevelLink level;
};

/// The footprint trail of one character, on the character's object, and the
/// footprints it placed that have not yet gone back to the pool.
class FootprintTrail : public engine::Component {
public:
    struct Footprint {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::SpriteRenderer> sprite;
        float age = 0.0f;
        float lifeTime = 0.0f;
        float startAlpha = 1.0f;
    };

    /// The character's trail, made on first use.
    static FootprintTrail* Of(Character* character);

    /// Stops the running trail and starts one from `puddle`.
    void Restart(Puddle& puddle);
    /// Prints footprints (the trail has not run its time out).
    bool IsPrinting() const { return printing; }
    /// The puddle the trail started from.
    const Puddle* Source() const { return source.get(); }
    /// Footprints placed and not yet returned, oldest first.
    const std::vector<Footprint>& Footprints() const { return footprints; }
    /// Footprints placed since the character got its trail.
    int PrintedCount() const { return printedCount; }

    void Update() override;

protected:
    void OnDisable() override;

private:
    void Print(const Puddle& puddle, const Character& walker);
    void Fade(float dt);

    engine::Ref<Puddle> source;
    engine::Ref<Character> character;
    // Read from the source puddle when the trail starts.
    engine::Vector3 eulerAngles{};
    float y = 0.0f;
    float affectTime = 0.0f;
    float timeBetweenFootStep = 0.0f;
    float footprintLifeTime = 0.0f;
    bool printing = false;
    float timeElapsed = 0.0f;
    float nextFootPrintTime = 0.0f;
    bool isRightLeg = true;
    int printedCount = 0;
    std::vector<Footprint> footprints;
};
