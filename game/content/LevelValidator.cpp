/*
 * Checks one parsed level in two independent passes that each return a list of issues instead of
 * stopping at the first problem. The first pass compares the data with itself: counts, roles, hole
 * pairs, positions against vents, names and property sets. The second asks the active navigation
 * mesh: it snaps the points to the mesh, groups them into walkable regions, then spreads through
 * the holes forwards and backwards from the first spawn point on the mesh. Neither pass changes
 * the level, and both expect a hole's pairIndex to be negative or a valid index into the level's
 * holes.
 */
#include "game/content/LevelValidator.h"

#include "engine/core/Format.h"
#include "engine/navigation/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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

// The index is the zero-based place in characterPositions, so index 2 means the third spawn point.
// The text spans two lines.
std::string LevelValidator::WrongRoleMessage(int index) {
    return Format("{0} ở vị trí {1} có {2} không chính xác!\n", "characterPositions", index, "Role") +
           "Giá trị chỉ có thể là Hider hoặc Seeker";
}

// Warnings do not count, so a list that holds nothing but warnings gives 0.
int LevelValidator::ErrorCount(const std::vector<LevelIssue>& issues) {
    return static_cast<int>(std::count_if(issues.begin(), issues.end(), [](const LevelIssue& i) {
        return i.severity == LevelIssue::Severity::Error;
    }));
}

// The checks do not depend on one another's outcome, so one call can report several problems, and
// one bad hole may appear under more than one check. An empty result means nothing was found.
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
    // The declared amount and the counted amount are separate fields. Declaring 3 hiders with 2 on
    // the map is an error, and so is declaring 1.
    if (level.declaredHiderAmount != level.hiderAmount) {
        Error(out, Format("hiderAmount is {0} but the map has {1} Hider spawn points",
                          level.declaredHiderAmount, level.hiderAmount));
    }
    if (level.declaredSeekerAmount != level.seekerAmount) {
        Error(out, Format("seekerAmount is {0} but the map has {1} Seeker spawn points",
                          level.declaredSeekerAmount, level.seekerAmount));
    }
    // The empty case has to come first, because the next branch reads characterPositions[0].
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
        // Self-pairing needs its own test ahead of the mutual one: a hole 'a' paired with 'a'
        // would pass that one, since its partner's pair is again 'a'.
        if (hole.pair == hole.id) {
            Error(out, where + " is paired with itself");
        } else if (hole.pairIndex < 0) {
            // A negative pairIndex must be caught here, before the next condition uses it as an
            // index into the holes.
            Error(out, Format("{0} pairs with '{1}', which is not a hole of this level", where, hole.pair));
        } else if (level.holes[static_cast<size_t>(hole.pairIndex)].pair != hole.id) {
            // With a pairing with b and b pairing with c, hole a is reported here. Hole b gets its
            // own message when the loop reaches it, unless c pairs back with b.
            const LevelHole& other = level.holes[static_cast<size_t>(hole.pairIndex)];
            Error(out, Format("{0} pairs with '{1}', but hole '{1}' pairs with '{2}': pairs must be mutual",
                              where, other.id, other.pair));
        }
    }

    // A character arriving at a vent lands at its landing point; on a vent's
    // trigger area (its square bounds) it would drop straight into a hole again.
    for (const LevelHole& hole : level.holes) {
        for (const LevelHole& vent : level.holes) {
            // Half the size reaches from the centre to an edge, and the edge itself counts as
            // inside. A vent of size 2 centred at x = 5 covers x from 4 to 6 inclusive. Height is
            // ignored, and the inner loop includes the hole's own vent.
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

    // A character or pickup placed on a vent's trigger area would be sent
    // through the hole the moment the match starts.
    auto onVent = [&](engine::Vector3 p, const std::string& what) {
        for (const LevelHole& vent : level.holes) {
            const float half = vent.size * 0.5f;
            // Uses the same inclusive square as the landing check, so the two must change
            // together.
            if (std::fabs(p.x - vent.center.x) <= half && std::fabs(p.z - vent.center.z) <= half) {
                Error(out, Format("{0} lies on the vent of hole '{1}' ({2})", what, vent.id,
                                  At(vent.line, vent.column)));
            }
        }
    };
    for (size_t i = 0; i < level.characterPositions.size(); ++i) {
        const LevelCharacterPosition& p = level.characterPositions[i];
        onVent(p.position, Format("spawn point {0} ({1})", i, At(p.line, p.column)));
    }
    for (const LevelCollectiblePosition& p : level.collectiblePositions) {
        onVent(p.position, Format("pickup {0} ({1})", p.kind, At(p.line, p.column)));
    }

    // Pickups and colours must name things that exist.
    const auto& kinds = KnownPickupKinds();
    for (const LevelCollectiblePosition& p : level.collectiblePositions) {
        if (std::find(kinds.begin(), kinds.end(), p.kind) == kinds.end()) {
            std::string list;
            for (const std::string& k : kinds) {
                // The separator goes in before each name but the first, so kinds A, B and C give
                // "A, B, C".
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
        // The limit itself is allowed: 50 rays pass and 51 are refused.
        if (p.fieldOfViewParameter.rayCount > kViewConeRayCount) {
            Error(out,
                  Format(
                      "characterProperty[{0}] ({1}): rayCount {2} is more than the {3} rays of the view cone",
                      i, LevelRoles::ToText(p.role), p.fieldOfViewParameter.rayCount, kViewConeRayCount));
        }
        // Looks back at earlier entries, so the first set of a role gets no warning. A third set
        // with that role gets two, one for each earlier match.
        for (size_t j = 0; j < i; ++j) {
            if (level.characterProperty[j].role == p.role) {
                Warning(out,
                        Format("characterProperty[{0}] ({1}) is never used: characterProperty[{2}] has the "
                               "same role",
                               i, LevelRoles::ToText(p.role), j));
            }
        }
    }
    // A role present on the map is looked up both plain and combined with the Manual flag. A map
    // with hiders alone therefore asks for two sets, and a map with both roles asks for four.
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

// The level's own mesh must be active before this call, because the queries go to whichever mesh
// is active. Region numbers are local to one call and follow the order in which points are
// examined: spawn points, pickups, then each hole's vent and landing.
std::vector<LevelIssue> LevelValidator::CheckNavigation(const LevelData& level) {
    using engine::NavMesh;
    using engine::NavMeshHit;
    using engine::NavMeshPath;
    using engine::Vector3;
    std::vector<LevelIssue> out;
    // Returns the position found on the mesh, not the one in the file, so later path queries start
    // and end on the mesh. A miss is reported here, which lets later steps skip the point
    // silently.
    auto sample = [&](Vector3 p, const std::string& what) -> std::optional<Vector3> {
        NavMeshHit hit;
        if (NavMesh::SamplePosition(p, &hit, kOnMeshDistance)) {
            return hit.position;
        }
        Error(out, Format("{0} is not on the navigation mesh (nothing walkable within {1} m)", what,
                          kOnMeshDistance));
        return std::nullopt;
    };

    // Walkable regions: each point joins the first region whose first point
    // it has a complete path to. Levels have one region or a few, so this
    // asks few paths even on large maps.
    std::vector<Vector3> regionSeeds;
    // Gives -1 for a point that is off the mesh. Otherwise, two spawn points in one room both get
    // 0, and a pickup in a walled-off room becomes the seed of region 1.
    auto regionOf = [&](const std::optional<Vector3>& p) -> int {
        if (!p) {
            return -1;
        }
        for (size_t r = 0; r < regionSeeds.size(); ++r) {
            NavMeshPath path;
            // A path that is returned but stops short of the point does not join it to the region,
            // so the status is tested as well.
            if (NavMesh::CalculatePath(regionSeeds[r], *p, &path) &&
                path.status == engine::NavMeshPathStatus::PathComplete) {
                return static_cast<int>(r);
            }
        }
        regionSeeds.push_back(*p);
        return static_cast<int>(regionSeeds.size()) - 1;
    };

    struct Point {
        std::string what;
        int region = -1;
    };
    std::vector<Point> spawns;
    for (size_t i = 0; i < level.characterPositions.size(); ++i) {
        const LevelCharacterPosition& p = level.characterPositions[i];
        Point point{Format("spawn point {0} ({1})", i, At(p.line, p.column))};
        point.region = regionOf(sample(p.position, point.what));
        spawns.push_back(point);
    }
    std::vector<Point> pickups;
    for (const LevelCollectiblePosition& p : level.collectiblePositions) {
        Point point{Format("pickup {0} ({1})", p.kind, At(p.line, p.column))};
        point.region = regionOf(sample(p.position, point.what));
        pickups.push_back(point);
    }
    // Both lists get one entry per hole, even when a sample fails, so they stay parallel to
    // level.holes and a pairIndex can be used directly on landings.
    std::vector<Point> vents, landings;
    for (const LevelHole& h : level.holes) {
        Point vent{Format("hole '{0}' ({1})", h.id, At(h.line, h.column))};
        vent.region = regionOf(sample(h.center, vent.what));
        vents.push_back(vent);
        Point landing{Format("the landing point of hole '{0}' ({1})", h.id, At(h.line, h.column))};
        landing.region = regionOf(sample(h.landing, landing.what));
        landings.push_back(landing);
    }

    // The player may start at any spawn point; the first one on the mesh
    // stands for them all, since every spawn point must share its region.
    const auto origin =
        std::find_if(spawns.begin(), spawns.end(), [](const Point& p) { return p.region >= 0; });
    // Without a starting region there is nothing to measure reach from. The off-mesh errors
    // gathered so far are still returned.
    if (origin == spawns.end()) {
        return out;
    }

    // A hole joins the region of its vent to the region of its partner's
    // landing point, one way: going in here comes out there.
    const size_t regions = regionSeeds.size();
    // Marks regions until a pass adds none; since a continuing pass marks at least one new region,
    // the loop must end. Forward gives the regions that can be reached from the origin, backward
    // those from which the origin can be reached. If a vent in region 0 leads to a landing in
    // region 1 and no hole leads out of 1, forward marks 0 and 1 but backward marks only 0.
    auto spread = [&](bool forward) {
        std::vector<bool> reached(regions, false);
        reached[static_cast<size_t>(origin->region)] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < level.holes.size(); ++i) {
                const int pair = level.holes[i].pairIndex;
                // The negative pair test must stand first, as the landing lookup after it indexes
                // with that value.
                if (pair < 0 || vents[i].region < 0 || landings[static_cast<size_t>(pair)].region < 0) {
                    continue;
                }
                int from = vents[i].region;
                int to = landings[static_cast<size_t>(pair)].region;
                if (!forward) {
                    std::swap(from, to);
                }
                if (reached[static_cast<size_t>(from)] && !reached[static_cast<size_t>(to)]) {
                    reached[static_cast<size_t>(to)] = true;
                    grew = true;
                }
            }
        }
        return reached;
    };
    const std::vector<bool> reachable = spread(true);
    const std::vector<bool> leadsBack = spread(false);
    // The point must have a region of 0 or more, so callers test that first.
    auto reached = [&](const Point& p) { return reachable[static_cast<size_t>(p.region)]; };

    // Seekers hunt on foot: every spawn point shares the player's region.
    for (const Point& p : spawns) {
        // Compares regions directly instead of using the reachable set, so a spawn point that can
        // be reached through a hole alone is still an error.
        if (p.region >= 0 && p.region != origin->region) {
            Error(out, Format("{0} cannot be reached on foot from {1}", p.what, origin->what));
        }
    }
    // A pickup may wait in a room only a hole leads to.
    for (const Point& p : pickups) {
        if (p.region >= 0 && !reached(p)) {
            Error(out,
                  Format("{0} cannot be reached on foot from {1}, nor through a hole", p.what, origin->what));
        }
    }
    for (size_t i = 0; i < level.holes.size(); ++i) {
        if (vents[i].region < 0) {
            continue;
        }
        // Nobody can enter such a vent from the origin, so this is a warning and the trap check
        // below is skipped.
        if (!reached(vents[i])) {
            Warning(out, Format("{0} cannot be reached on foot from {1}, nor through a hole", vents[i].what,
                                origin->what));
            continue;
        }
        // Whoever goes in here comes out at the partner's landing point; from
        // there the way back to the others must exist, or they are trapped.
        const int pair = level.holes[i].pairIndex;
        const Point* landing = pair >= 0 ? &landings[static_cast<size_t>(pair)] : nullptr;
        // Being in another region is fine as long as some chain of holes leads back to the
        // origin's region.
        if (landing && landing->region >= 0 && !leadsBack[static_cast<size_t>(landing->region)]) {
            Error(out, Format("{0}, where {1} leads, has no way back to {2}: whoever goes through is trapped",
                              landing->what, vents[i].what, origin->what));
        }
    }
    return out;
}
