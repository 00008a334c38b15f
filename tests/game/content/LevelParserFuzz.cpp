// libFuzzer entry for the level parser: any bytes must parse or fail with a
// message, never crash or leak. Built with clang and -DHS_FUZZ=ON:
//   cmake -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DHS_FUZZ=ON && cmake --build build/fuzz -t
//   fuzz_level_parser build/fuzz/tests/game/content/fuzz_level_parser content/levels
#include "game/content/LevelData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto level = ParseLevel(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!level && error.empty()) {
        __builtin_trap(); // a failure must always say why
    }
    return 0;
}
