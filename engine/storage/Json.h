#pragma once
// The one JSON reader of the game: content files (levels, tables), stored
// records and remote values all parse through ParseJson, and files are read
// through ReadFileText, so every failure is one engine::Error that names the
// file, the line and what is wrong. Objects keep their members in insertion
// order, so a record serialises as it is declared.
#include "engine/core/Result.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

/// Content files (levels, tables) larger than this are refused: no designer's
/// file comes near it, and reading a wrong one whole would stall the boot.
constexpr size_t kMaxContentFileBytes = size_t{1} << 20;

/// The whole file as bytes. Fails, naming the path in Error::file, when the
/// path is missing, a broken link, a folder or another non-file, cannot be
/// read, or holds more than `maxBytes`.
Result<std::string> ReadFileText(const std::string& path, size_t maxBytes = kMaxContentFileBytes);

struct JsonOptions {
    bool comments = false;            ///< accept // and /* */ comments
    bool rejectDuplicateKeys = false; ///< a key twice in one object fails instead of "last one wins"
    /// Names the text in a syntax error: "column 4: <what> is not valid JSON: …".
    std::string_view what = "the text";
};

/// Parses text. A syntax error gives its line in Error::line and a reason that
/// starts "column C: "; a repeated key (when refused) gives the line of its
/// second use. Never throws.
Result<Json> ParseJson(std::string_view text, const JsonOptions& options = {});

/// ReadFileText + ParseJson; the error names the file.
Result<Json> ReadJsonFile(const std::string& path, const JsonOptions& options = {});

/// Compact text (no white space). Never throws: invalid UTF-8 in strings is
/// replaced by U+FFFD.
std::string WriteJson(const Json& value);

} // namespace engine
