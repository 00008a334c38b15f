#include "engine/storage/Json.h"

#include "engine/core/Log.h"

namespace engine {

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        const std::string message = Format("The JSON text could not be read: {0}", e.what());
        if (error != nullptr) {
            *error = message;
        } else {
            Log::Warning(message);
        }
        return std::nullopt;
    }
}

std::string WriteJson(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace engine
