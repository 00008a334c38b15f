#pragma once
// Item kinds. Their names are part of stored keys ("DataTypeSkinHAT3").
#include <optional>
#include <string_view>

enum class TypeEquipment { HAT = 0, SKIN = 1, PET = 2 };

/// "HAT", "SKIN" or "PET".
constexpr std::string_view ToString(TypeEquipment type) {
    switch (type) {
    case TypeEquipment::HAT:
        return "HAT";
    case TypeEquipment::SKIN:
        return "SKIN";
    case TypeEquipment::PET:
        return "PET";
    }
    return "";
}

inline std::optional<TypeEquipment> ParseTypeEquipment(std::string_view name) {
    for (TypeEquipment t : {TypeEquipment::HAT, TypeEquipment::SKIN, TypeEquipment::PET}) {
        if (ToString(t) == name) {
            return t;
        }
    }
    return std::nullopt;
}
