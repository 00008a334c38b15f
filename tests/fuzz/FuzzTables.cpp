// libFuzzer target: any bytes are read as each data table, which is built or
// refused with a reason naming the member at fault.
#include "engine/storage/Json.h"
#include "game/data/DataLuckyWheel.h"
#include "game/data/DataRewardEndGame.h"
#include "game/data/DataShopSkin.h"
#include "game/data/DataTexture.h"
#include "game/data/DataTextureSkin.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

template <typename T>
void Build(const engine::Json& json) {
    const engine::Result<T> table = T::FromJson(json);
    if (!table && table.error().reason.empty()) {
        __builtin_trap(); // a refusal must always say why
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) {
        if (json.error().reason.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    Build<DataTexture>(*json);
    Build<DataRewardEndGame>(*json);
    Build<DataLuckyWheel>(*json);
    Build<DataShopSkin>(*json);
    Build<DataTextureSkin>(*json);
    return 0;
}
