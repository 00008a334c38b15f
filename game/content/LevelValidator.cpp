#include "game/content/LevelValidator.h"

#include <algorithm>

#include "engine/core/Format.h"

using engine::Format;

namespace {

std::string At(int line, int column) { return Format("line {0}, column {1}", line, column); }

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
        Error(out, Format("hiderAmount is {0} but the map has {1} Hider spawn points", level.declaredHiderAmount,
                          level.hiderAmount));
    }
    if (level.declaredSeekerAmount != level.seekerAmount) {
        Error(out, Format("seekerAmount is {0} but the map has {1} Seeker spawn points", level.declaredSeekerAmount,
                          level.seekerAmount));
    }
    if (level.characterPositions.empty()) {
        Error(out, "the map has no spawn point");
    } else if (level.IsSpecialLevel()) {
        if (level.characterPositions[0].role != LevelRoles::Hider) {
            Error(out, "a level with a single spawn point is played in hide mode: that point must be a Hider point");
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
            Error(out, Format("{0} pairs with '{1}', but hole '{1}' pairs with '{2}': pairs must be mutual", where,
                              other.id, other.pair));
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
            Error(out, Format("pickup at {0}: kind '{1}' is not one of {2}", At(p.line, p.column), p.kind, list));
        }
    }
    for (const std::string& c : level.unknownColors) {
        Error(out, Format("colour {0} is not in the palette", c));
    }

    // Property sets: one per role in play, cones the character template can draw.
    for (size_t i = 0; i < level.characterProperty.size(); ++i) {
        const LevelCharacterProperty& p = level.characterProperty[i];
        if (p.fieldOfViewParameter.rayCount > kViewConeRayCount) {
            Error(out, Format("characterProperty[{0}] ({1}): rayCount {2} is more than the {3} rays of the view cone",
                              i, LevelRoles::ToText(p.role), p.fieldOfViewParameter.rayCount, kViewConeRayCount));
        }
        for (size_t j = 0; j < i; ++j) {
            if (level.characterProperty[j].role == p.role) {
                Warning(out, Format("characterProperty[{0}] ({1}) is never used: characterProperty[{2}] has the "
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
