#pragma once
// The game's view of one level file: play area, play times, per-role
// character properties, spawn points with roles, pickups, puddles, paired
// teleport holes and the geometry to build. Parsed from content/levels by
// ParseLevel (format: docs/content.md); handed to the game when the level
// scene is built (LevelScenes).
#include "engine/core/Result.h"
#include "engine/level/LevelPropDesc.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Role flag values as the game's `Role` defines them (Hider 1, Seeker 2, Manual 4).
namespace LevelRoles {
constexpr int NotSet = 0;
constexpr int Hider = 1;
constexpr int Seeker = 2;
constexpr int Manual = 4;
/// "Hider", "Seeker|Manual", "NotSet" …; unknown flags are written as a number.
std::string ToText(int role);
/// Parses "Hider", "Seeker|Manual", "Manual", "NotSet" or a whole number 0..7.
std::optional<int> FromText(std::string_view text);
} // namespace LevelRoles

/// Pickup kind names a level may place; the game maps each to its pickup
/// parameters. "Panic" is the rainbow pickup that runs away.
const std::vector<std::string>& KnownPickupKinds();

/// View-cone parameters of a property set (the game's FieldOfViewParameter).
struct LevelFieldOfView {
    int obstacleLayer = 1 << 9; ///< physics layer mask; the Level layer by default
    float fov = 90.0f;          ///< opening angle, degrees
    float viewDistance = 7.0f;  ///< ray length, metres
    int rayCount = 50;          ///< triangles of the fan (rays = rayCount + 1)
};

/// One per-role property set (the game's CharacterProperty).
struct LevelCharacterProperty {
    LevelFieldOfView fieldOfViewParameter;
    float speed = 7.0f;          ///< base speed, metres per second
    float hearingRadius = 10.0f; ///< metres
    int role = LevelRoles::NotSet;
};

/// A spawn point (the game's CharacterPosition). `role` is kept as written so
/// the validator can report a wrong one; `line`/`column` locate it in the file.
struct LevelCharacterPosition {
    engine::Vector3
        position{}; ///< cell centre on the floor (height mapCenter.y; the game stands characters at 0.5)
    int role = LevelRoles::NotSet;
    int line = 0;
    int column = 0;
};

/// A pickup spawn point (the game's CollectiblePosition) by kind name.
struct LevelCollectiblePosition {
    std::string kind;
    engine::Vector3 position{};
    int line = 0;
    int column = 0;
};

/// A puddle: its wet area is the rectangle `size` (x by z, metres) centred on `center`.
struct LevelPuddle {
    engine::Vector3 center{};
    engine::Vector2 size{1, 1};
    engine::Color color{0.45f, 0.7f, 0.95f, 0.8f};
    float footprintLifeTime = 2.0f;
    float timeBetweenFootStep = 0.2f;
    float affectTime = 8.0f;
};

/// One teleport hole; every hole names its partner, pairs are mutual.
struct LevelHole {
    std::string id;            ///< its map character
    std::string pair;          ///< id of the partner as written
    int pairIndex = -1;        ///< index in LevelData::holes, -1 when no hole has that id
    engine::Vector3 center{};  ///< centre of the vent opening, y = 0
    engine::Vector3 landing{}; ///< where a character arriving here lands (x, z used)
    float size = 1.6f;         ///< vent diameter, metres
    engine::Color ventColor{0.2f, 0.22f, 0.3f, 1};
    engine::Color shaftColor{0.6f, 0.9f, 1.0f, 0.45f};
    float shaftHeight = 3.0f; ///< light shaft height when open, metres
    int line = 0;
    int column = 0;
};

/// Colours of the level's look beyond its props.
struct LevelTheme {
    engine::Color floor{0.93f, 0.9f, 0.82f, 1};
    engine::Color wall{0.55f, 0.7f, 0.85f, 1};
    engine::Color backdrop{0.55f, 0.75f, 0.45f, 1}; ///< ground around the map
    engine::Color sky{0.7f, 0.85f, 0.95f, 1};       ///< background colour
    std::string floorStyle = "floor";
    std::string wallStyle = "wall";
};

struct LevelData {
    std::string name;
    std::string fileName; ///< set by the loader

    engine::Vector3 mapCenter{};
    float mapSize = 48.62f;
    float timeToPlayHiderMode = 30.0f;
    float timeToPlaySeekerMode = 30.0f;
    std::vector<LevelCharacterProperty> characterProperty;
    std::vector<LevelCharacterPosition> characterPositions;
    /// Counts of Hider and Seeker positions, recounted from characterPositions.
    int hiderAmount = 0;
    int seekerAmount = 0;
    /// The counts as the file states them (the validator compares them).
    int declaredHiderAmount = 0;
    int declaredSeekerAmount = 0;
    std::vector<LevelCollectiblePosition> collectiblePositions;
    std::vector<LevelPuddle> puddles;
    std::vector<LevelHole> holes;

    LevelTheme theme;
    float cellSize = 1.0f;
    int columns = 0;
    int rows = 0;
    /// Floors, walls, obstacles and decorations, in build order.
    std::vector<engine::LevelPropDesc> props;
    /// Colour names the file uses that its palette does not define ("legend 'c' color").
    std::vector<std::string> unknownColors;

    /// A level with exactly one spawn point (always played in hide mode).
    bool IsSpecialLevel() const { return characterPositions.size() == 1; }
    /// The first property set whose role equals `role` exactly, or null.
    const LevelCharacterProperty* GetCharacterProperty(int role) const;
    /// Index of the hole with this id, or -1.
    int FindHole(std::string_view id) const;
};

/// Parses a level file. On bad input the error's reason is one line that says
/// where ("line 12, column 7: …") and what is wrong, and its line is that line.
/// Never throws; safe on any bytes.
engine::Result<LevelData> ParseLevel(std::string_view text);
