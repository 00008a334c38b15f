/*
 * Converts role flags to and from text, lists the pickup kind names and looks up entries in a
 * parsed level. Both lookups are linear and return the first match, so a later duplicate is never
 * found.
 */
#include "game/content/LevelData.h"

#include <algorithm>

namespace LevelRoles {

std::string ToText(int role) {
    if (role == NotSet) {
        return "NotSet";
    }
    // Any value outside 0 to 7 has a bit without a name, so 8 becomes "8", while 6 becomes
    // "Seeker|Manual".
    if (role < 0 || role > (Hider | Seeker | Manual)) {
        return std::to_string(role);
    }
    std::string out;
    const std::pair<int, const char*> names[] = {{Hider, "Hider"}, {Seeker, "Seeker"}, {Manual, "Manual"}};
    for (const auto& [flag, name] : names) {
        if (role & flag) {
            out += out.empty() ? "" : "|";
            out += name;
        }
    }
    return out;
}

std::optional<int> FromText(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // A number must be a single digit, which rejects "07" and also rules out overflow; 8 and 9
        // fail the range check below.
        if (text.size() > 1) {
            return std::nullopt;
        }
        const int v = text[0] - '0';
        return v <= (Hider | Seeker | Manual) ? std::optional<int>(v) : std::nullopt;
    }
    int role = 0;
    size_t start = 0;
    // The test includes the end of the text so that a trailing bar gives an empty part, which is
    // rejected: "Hider|" fails. After a normal last part, start is one past the size and the loop
    // ends.
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view part = text.substr(start, end - start);
        if (part == "Hider") {
            role |= Hider;
        } else if (part == "Seeker") {
            role |= Seeker;
        } else if (part == "Manual") {
            role |= Manual;
        } else if (part != "NotSet") {
            return std::nullopt;
        }
        start = end + 1;
    }
    return role;
}

} // namespace LevelRoles

const std::vector<std::string>& KnownPickupKinds() {
    static const std::vector<std::string> kinds = {"Gold", "Speed", "Key", "Invisible", "ReduceDetectRange",
                                                   "Panic"};
    return kinds;
}

const LevelCharacterProperty* LevelData::GetCharacterProperty(int role) const {
    for (const LevelCharacterProperty& p : characterProperty) {
        if (p.role == role) {
            return &p;
        }
    }
    return nullptr;
}

int LevelData::FindHole(std::string_view id) const {
    for (size_t i = 0; i < holes.size(); ++i) {
        if (holes[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
