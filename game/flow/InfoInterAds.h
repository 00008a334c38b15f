#pragma once
// The remotely configured interstitial pattern: no interstitial up to and
// including `Level`; above it, Configs[i] == 1 shows one at the i-th end screen.
#include "engine/core/Result.h"

#include <string>
#include <string_view>
#include <vector>

struct InfoInterAds {
    int Level = 3;
    std::vector<int> Configs{0, 1};

    /// The built-in pattern, also the remote value's default.
    static constexpr const char* DefaultJson = R"({"Level":3,"Configs":[0,1]})";
    /// Parses {"Level":3,"Configs":[0,1]}; an error naming the member at fault
    /// when the text is not such an object or Configs is empty.
    static engine::Result<InfoInterAds> Parse(std::string_view text);
};
