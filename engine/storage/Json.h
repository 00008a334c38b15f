#pragma once
// JSON for stored records, content files and remote values. Objects keep their
// members in insertion order, so a record serialises as it is declared.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

/// Parses text; nothing on malformed input, with the reason in *error (or, when
/// error is null, logged as a warning). Never throws.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

/// Compact text (no white space). Never throws: invalid UTF-8 in strings is
/// replaced by U+FFFD.
std::string WriteJson(const Json& value);

} // namespace engine
