#include "game/content/LevelValidator.h"

#include "engine/core/Format.h"
#include "engine/navigation/NavMesh.h"

#include <algorithm>
#include <cmath>

using engine::Format;

namespace {

std::string At(int line, int column) {
    return Format("line {0}, column {1}", line, column);
}

void Error(std::vector<LevelIssue>& out, std::string message) {
    out.push_back({LevelIssue::Severity::Error, std::move(message)});
}
void Warning(std::vector<LevelIssue>& out, std::string message) {
    out.push_back({LevelIssue::Severity::Warning, std::move(message)});
}

} // namespace

std::string LevelValidator::WrongRoleMessage(int index) {
    return Format("{0} ở vị trí {1} có {2} không chính xác!\n", "characterPositions", index, "Role") +
           "Giá trị chỉ có thể là Hider hoặc Seeker";
}

int LevelValidator::ErrorCount(const std::vector<LevelIssue>& issues) {
    return static_cast<int>(std::count_if(issues.begin(), issues.end(), [](const LevelIssue& i) {
        return i.severity == LevelIssue::Severity::Error;
    }));
}

std::vector<LevelIssue> LevelValidator::CheckData(const LevelData& level) {
    std::vector<LevelIssue> out;

    // Spawn points: roles first (the game's own message), then the counts the
    // level states against the points on its map.
    for (size_t i = 0; i < level.characterPositions.size(); ++i) {
        const int role = level.characterPositions[i].role;
        if (role != LevelRoles::Hider && role != LevelRoles::Seeker) {
            Error(out, WrongRoleMessage(static_cast<int>(i)));
        }
    }
    if (level.declaredHiderAmount != level.hiderAmount) {
        Error(out, Format("hiderAmount is {0} but the map has {1} Hider spawn points",
                          level.declaredHiderAmount, level.hiderAmount));
    }
    if (level.declaredSeekerAmount != level.seekerAmount) {
        Error(out, Format("seekerAmount is {0} but the map has {1} Seeker spawn points",
                          level.declaredSeekerAmount, level.seekerAmount));
    }
    if (level.characterPositions.empty()) {
        Error(out, "the map has no spawn point");
    } else if (level.IsSpecialLevel()) {
        if (level.characterPositions[0].role != LevelRoles::Hider) {
            Error(
                out,
                "a level with a single spawn point is played in hide mode: that point must be a Hider point");
        }
    } else {
        if (level.hiderAmount == 0) {
            Error(out, "the map has no Hider spawn point (the player's place in hide mode)");
        }
        if (level.seekerAmount == 0) {
            Error(out, "the map has no Seeker spawn point (the player's place in seek mode)");
        }
    }

    // Teleport holes come in mutual pairs.
    for (const LevelHole& hole : level.holes) {
        const std::string where = Format("hole '{0}' ({1})", hole.id, At(hole.line, hole.column));
        if (hole.pair == hole.id) {
            Error(out, where + " is paired with itself");
        } else if (hole.pairIndex < 0) {
            Error(out, Format("{0} pairs with '{1}', which is not a hole of this level", where, hole.pair));
        } else if (level.holes[static_cast<size_t>(hole.pairIndex)].pair != hole.id) {
            const LevelHole& other = level.holes[static_cast<size_t>(hole.pairIndex)];
            Error(out, Format("{0} pairs with '{1}', but hole '{1}' pairs with '{2}': pairs must be mutual",
                              where, other.id, other.pair));
        }
    }

    // A character arriving at a vent lands at its landing point; on a vent's
    // trigger area (its square bounds) it would drop straight into a hole again.
    for (const LevelHole& hole : level.holes) {
        for (const LevelHole& vent : level.holes) {
            const float half = vent.size * 0.5f;
            if (std::fabs(hole.landing.x - vent.center.x) <= half &&
                std::fabs(hole.landing.z - vent.center.z) <= half) {
                Error(out,
                      Format("the landing point of hole '{0}' ({1}) lies on the vent of hole '{2}': arrivals "
                             "would fall straight back in",
                             hole.id, At(hole.line, hole.column), vent.id));
            }
        }
    }

    // Pickups and colours must name things that exist.
    const auto& kinds = KnownPickupKinds();
    for (const LevelCollectiblePosition& p : level.collectiblePositions) {
        if (std::find(kinds.begin(), kinds.end(), p.kind) == kinds.end()) {
            std::string list;
            for (const std::string& k : kinds) {
                list += list.empty() ? "" : ", ";
                list += k;
            }
            Error(out,
                  Format("pickup at {0}: kind '{1}' is not one of {2}", At(p.line, p.column), p.kind, list));
        }
    }
    for (const std::string& c : level.unknownColors) {
        Error(out, Format("colour {0} is not in the palette", c));
    }

    // Property sets: one per role in play, cones the character template can draw.
    for (size_t i = 0; i < level.characterProperty.size(); ++i) {
        const LevelCharacterProperty& p = level.characterProperty[i];
        if (p.fieldOfViewParameter.rayCount > kViewConeRayCount) {
            Error(out,
                  Format(
                      "characterProperty[{0}] ({1}): rayCount {2} is more than the {3} rays of the view cone",
                      i, LevelRoles::ToText(p.role), p.fieldOfViewParameter.rayCount, kViewConeRayCount));
        }
        for (size_t j = 0; j < i; ++j) {
            if (level.characterProperty[j].role == p.role) {
                Warning(out,
                        Format("characterProperty[{0}] ({1}) is never used: characterProperty[{2}] has the "
                               "same role",
                               i, LevelRoles::ToText(p.role), j));
            }
        }
    }
    std::vector<int> rolesInPlay;
    if (level.hiderAmount > 0) {
        rolesInPlay.push_back(LevelRoles::Hider);
        rolesInPlay.push_back(LevelRoles::Hider | LevelRoles::Manual);
    }
    if (level.seekerAmount > 0) {
        rolesInPlay.push_back(LevelRoles::Seeker);
        rolesInPlay.push_back(LevelRoles::Seeker | LevelRoles::Manual);
    }
    for (int role : rolesInPlay) {
        if (!level.GetCharacterProperty(role)) {
            Warning(out, Format("no characterProperty for {0}: those characters keep the template's values",
                                LevelRoles::ToText(role)));
        }
    }
    return out;
}

std::vector<LevelIssue> LevelValidator::CheckNavigation(const LevelData& level) {
    using engine::NavMesh;
    using engine::NavMeshHit;
    using engine::NavMeshPath;
    using engine::Vector3;
    std::vector<LevelIssue> out;
    auto sample = [&](Vector3 p, const std::string& what, std::optional<Vector3>& onMesh) {
        NavMeshHit hit;
        if (NavMesh::SamplePosition(p, &hit, kOnMeshDistance)) {
            onMesh = hit.position;
        } else {
            Error(out, Format("{0} is not on the navigation mesh (nothing walkable within {1} m)", what,
                              kOnMeshDistance));
        }
    };
    struct Point {
        std::string what;
        std::optional<Vector3> onMesh;
        bool mustReach;
    };
    std::vector<Point> points;
    for (size_t i = 0; i < level.characterPositions.size(); ++i) {
        const LevelCharacterPosition& p = level.characterPositions[i];
        Point point{Format("spawn point {0} ({1})", i, At(p.line, p.column)), std::nullopt, true};
        sample(p.position, point.what, point.onMesh);
        points.push_back(point);
    }
    for (const LevelCollectiblePosition& p : level.collectiblePositions) {
        Point point{Format("pickup {0} ({1})", p.kind, At(p.line, p.column)), std::nullopt, true};
        sample(p.position, point.what, point.onMesh);
        points.push_back(point);
    }
    for (const LevelHole& h : level.holes) {
        Point hole{Format("hole '{0}' ({1})", h.id, At(h.line, h.column)), std::nullopt, false};
        sample(h.center, hole.what, hole.onMesh);
        points.push_back(hole);
        std::optional<Vector3> landing;
        sample(h.landing, Format("the landing point of hole '{0}' ({1})", h.id, At(h.line, h.column)),
               landing);
    }

    // Everything must be reachable on foot from the first spawn point.
    if (points.empty() || !points[0].onMesh || level.characterPositions.empty()) {
        return out;
    }
    const Vector3 from = *points[0].onMesh;
    for (size_t i = 1; i < points.size(); ++i) {
        if (!points[i].onMesh) {
            continue;
        }
        NavMeshPath path;
        const bool found = NavMesh::CalculatePath(from, *points[i].onMesh, &path);
        if (!found || path.status != engine::NavMeshPathStatus::PathComplete) {
            const std::string message =
                Format("{0} cannot be reached on foot from {1}", points[i].what, points[0].what);
            points[i].mustReach ? Error(out, message) : Warning(out, message);
        }
    }
    return out;
}
