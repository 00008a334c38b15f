#pragma once
// Damages a valid text the way a bad disk, a bad download or a hand edit
// would: a few characters replaced, inserted or cut, drawn from the game's
// random generator (seed it first for a reproducible run).
#include "engine/time/Random.h"

#include <cstddef>
#include <string>

inline std::string MutateText(std::string text) {
    const int edits = engine::Random::Range(1, 6);
    static const std::string alphabet = "{}[]\":,0123456789-eE.truefalsn \\\x01\xff";
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(text.size())));
        const char c =
            alphabet[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(alphabet.size())))];
        switch (engine::Random::Range(0, 3)) {
        case 0:
            text[at] = c;
            break;
        case 1:
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
            break;
        default:
            text.erase(at, static_cast<size_t>(engine::Random::Range(1, 8)));
            break;
        }
    }
    return text;
}
