// libFuzzer target: any bytes parse as a level or fail with a reason that says
// where; a level that parses goes through the validator's data checks too.
#include "game/content/LevelData.h"
#include "game/content/LevelValidator.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto level = ParseLevel(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!level) {
        if (level.error().reason.empty()) {
            __builtin_trap(); // a failure must always say why
        }
        return 0;
    }
    const auto issues = LevelValidator::CheckData(*level);
    if (LevelValidator::ErrorCount(issues) < 0 ||
        static_cast<size_t>(level->hiderAmount + level->seekerAmount) > level->characterPositions.size()) {
        __builtin_trap();
    }
    return 0;
}
