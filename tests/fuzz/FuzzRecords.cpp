// libFuzzer target: a stored level record in any state is read back or
// refused with a reason, and a record that reads back is written and read
// again unchanged.
#include "game/data/DataLevel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto record = DataLevel::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!record) {
        if (record.error().reason.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const auto again = DataLevel::FromJson(record->ToJson());
    if (!again || *again != *record) {
        __builtin_trap(); // what the game writes it must read back
    }
    return 0;
}
