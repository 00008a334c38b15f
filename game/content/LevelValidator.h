#pragma once
// Checks a parsed level before it ships: spawn point counts and roles, the
// special single-point rule, mutual teleport pairs, pickup kinds, colour
// names, and (with its navigation mesh active) that every spawn point,
// pickup, hole and landing point stands on the mesh, that the spawn points
// share one walkable region, that every pickup can be reached on foot or
// through holes, and that no hole drops anyone where there is no way back.
// Messages are the game's own texts where it has them.
#include "game/content/LevelData.h"

#include <string>
#include <vector>

struct LevelIssue {
    enum class Severity { Warning, Error };
    Severity severity = Severity::Error;
    std::string message;
};

class LevelValidator {
public:
    /// How far (metres) a point may be from the navigation mesh and still count as on it.
    static constexpr float kOnMeshDistance = 0.5f;
    /// Rays the characters' view cone is made with; a property set may not ask for more.
    static constexpr int kViewConeRayCount = 50;

    /// The error logged for a spawn point whose role is neither Hider nor Seeker.
    static std::string WrongRoleMessage(int index);

    /// Checks that need the level data only.
    static std::vector<LevelIssue> CheckData(const LevelData& level);
    /// Checks against the navigation mesh that is active now (NavMesh::SetActive).
    static std::vector<LevelIssue> CheckNavigation(const LevelData& level);

    static int ErrorCount(const std::vector<LevelIssue>& issues);
};
