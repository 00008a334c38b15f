#pragma once
// Typed reads of a level file's JSON header with messages that say where
// ("line 12: legend 'c': height must be between 0.01 and 20"). The line is
// found by looking for the member's name in the header text, in path order.
// The first failure is kept; every read after it returns false.
#include "engine/core/Result.h"
#include "engine/level/LevelPropDesc.h"
#include "engine/math/Color.h"
#include "engine/storage/Json.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// "'key'", the form level messages quote names in.
std::string QuotedName(std::string_view key);
/// 1-based line (and column, when asked) of a byte offset in a text.
int LineAt(std::string_view text, size_t byte, int* column = nullptr);

class LevelHeaderReader {
public:
    using Json = engine::Json;

    explicit LevelHeaderReader(std::string_view header) : header(header) {}

    /// Context of the object being read: a message prefix ("legend 'c': ") and the key path to it.
    struct Where {
        std::string prefix;
        std::vector<std::string> path;
    };

    bool ok() const { return !failed; }
    /// The first failure: its line and "line L: message".
    const engine::Error& error() const { return failure; }
    /// Records "line L: message" (only the first failure counts); returns false.
    bool Fail(int line, const std::string& message);
    /// Records a message that already says where (the map's "line L, column C: …").
    bool FailAs(int line, const std::string& message);

    int LineOf(std::initializer_list<std::string_view> path) const;
    int LineOf(const Where& w, std::string_view key) const;

    /// Fails on the first member of `o` not in `allowed`, listing the known keys.
    bool CheckKeys(const Json& o, const Where& w, std::initializer_list<const char*> allowed);
    bool ReadFloat(const Json& o, const Where& w, const char* key, float& out, float min, float max,
                   bool required = false);
    bool ReadInt(const Json& o, const Where& w, const char* key, int& out, int min, int max,
                 bool required = false);
    bool ReadString(const Json& o, const Where& w, const char* key, std::string& out, bool required = false);
    bool ReadBool(const Json& o, const Where& w, const char* key, bool& out);
    /// A list of exactly n numbers, each within ±limit.
    bool ReadNumbers(const Json& o, const Where& w, const char* key, float* out, size_t n, float limit,
                     bool required = false);
    bool ReadShape(const Json& o, const Where& w, engine::PropShape& out);
    /// A colour: "#RRGGBB", "#RRGGBBAA" or a palette name. A name the palette
    /// lacks is remembered in unknownColors for the validator and drawn magenta.
    bool ReadColor(const Json& o, const Where& w, const char* key, engine::Color& out);

    /// Named colours of the level's palette.
    std::map<std::string, engine::Color> palette;
    /// Colour names used but not in the palette ("legend 'c' color 'teal'").
    std::vector<std::string> unknownColors;

private:
    bool ResolveColor(const std::string& s, const Where& w, const char* key, engine::Color& out);

    std::string_view header;
    engine::Error failure;
    bool failed = false;
};
