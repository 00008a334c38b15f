#pragma once
// The one JSON reader of the game: content files (levels, tables), stored
// records and remote values all parse through ParseJson, and files are read
// through ReadFileText, so every failure is one engine::Error that names the
// file, the line and what is wrong. Objects keep their members in insertion
// order, so a record serialises as it is declared.
#include "engine/core/Result.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

/// The value as a 32-bit signed integer; nothing when it is not an integer or
/// is out of range (including unsigned values beyond the signed 64-bit range).
std::optional<int> JsonInt32(const Json& value);

/// 1-based line (and column, when asked) of a byte offset in a text.
int LineAt(std::string_view text, size_t byte, int* column = nullptr);

/// "'name'", the form messages quote member names and values in.
std::string QuotedName(std::string_view name);

/// Typed reads of JSON object members, the one reader of every file format and
/// record, with messages that name the member ("Datas[2]: Id is missing",
/// "legend 'c': height must be between 0.01 and 20"). The first failure is
/// kept and every read after it returns false, so a reader can read a whole
/// record and check once. A format that knows where members are in its text
/// overrides LineOf, and its messages then start "line L: ".
class JsonReader {
public:
    /// The object being read: a message prefix ("Datas[2]: ") and the member path to it.
    struct Where {
        std::string prefix;
        std::vector<std::string> path;
    };

    JsonReader() = default;
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;
    virtual ~JsonReader() = default;

    bool ok() const { return !failed; }
    /// The first failure (its line, when known, and the whole message).
    const Error& error() const { return failure; }
    /// Records "line L: message" ("message" when the line is 0); only the first counts. Returns false.
    bool Fail(int line, const std::string& message);
    /// Records a message that already says where; returns false.
    bool FailAs(int line, const std::string& message);
    /// Fail at member `key` of `w` (at `w` itself when key is empty), after w's prefix.
    bool FailAt(const Where& w, std::string_view key, const std::string& message);
    /// The line of member `key` of `w` (of `w` itself when key is empty); 0 when unknown.
    virtual int LineOf(const Where& w, std::string_view key) const;

    /// Fails on the first member of `o` not in `allowed`, listing the known keys.
    bool CheckKeys(const Json& o, const Where& w, std::initializer_list<const char*> allowed);

    // Absent members keep `out` unless required (then "… is missing").
    bool ReadFloat(const Json& o, const Where& w, const char* key, float& out, float min, float max,
                   bool required = false);
    bool ReadInt(const Json& o, const Where& w, const char* key, int& out, int min, int max,
                 bool required = false);
    /// Any 32-bit integer.
    bool ReadInt(const Json& o, const Where& w, const char* key, int& out, bool required = false);
    bool ReadString(const Json& o, const Where& w, const char* key, std::string& out, bool required = false);
    bool ReadBool(const Json& o, const Where& w, const char* key, bool& out, bool required = false);
    bool ReadStrings(const Json& o, const Where& w, const char* key, std::vector<std::string>& out,
                     bool required = false);
    /// A list of 32-bit integers.
    bool ReadInts(const Json& o, const Where& w, const char* key, std::vector<int>& out,
                  bool required = false);
    /// A list of exactly n numbers, each within ±limit.
    bool ReadNumbers(const Json& o, const Where& w, const char* key, float* out, size_t n, float limit,
                     bool required = false);
    /// A text that must be one of `names`; `index` is its position there.
    bool ReadChoice(const Json& o, const Where& w, const char* key, std::span<const char* const> names,
                    size_t& index, bool required = false);
    /// ReadChoice over a table of names and the values they stand for.
    template <typename E, size_t N>
    bool ReadChoice(const Json& o, const Where& w, const char* key,
                    const std::pair<const char*, E> (&choices)[N], E& out, bool required = false) {
        std::array<const char*, N> names;
        for (size_t i = 0; i < N; ++i) {
            names[i] = choices[i].first;
        }
        size_t index = N;
        if (!ReadChoice(o, w, key, names, index, required)) {
            return false;
        }
        if (index < N) {
            out = choices[index].second;
        }
        return true;
    }
    /// A list of objects: each is handed to `each(item, where)` with the prefix
    /// "key[i]: ", in order, until one returns false.
    template <typename Fn>
    bool ReadObjects(const Json& o, const Where& w, const char* key, Fn&& each, bool required = false) {
        const Json* list = FindList(o, w, key, "objects", required);
        if (!ok()) {
            return false;
        }
        for (size_t i = 0; list && i < list->size(); ++i) {
            const Where item = ItemOf(w, key, i);
            if (!(*list)[i].is_object()) {
                return FailAt(item, "", "must be an object");
            }
            if (!each((*list)[i], item) || !ok()) {
                return false;
            }
        }
        return true;
    }

private:
    // Member `key` of `o` when present; fails when it is required and absent.
    const Json* Find(const Json& o, const Where& w, const char* key, bool required);
    // Member `key` when it is a list; "key must be a list of <what>" when it is not.
    const Json* FindList(const Json& o, const Where& w, const char* key, const char* what, bool required);
    static Where ItemOf(const Where& w, const char* key, size_t index);
    // Member `key` as a T when (value.*is)(), else "key must be <what>".
    template <typename T>
    bool ReadValue(const Json& o, const Where& w, const char* key, T& out, bool required,
                   bool (Json::*is)() const noexcept, const char* what);
    // `v` as an int in [min, max]; messages call it `name` and point at member `key`.
    bool ReadIntValue(const Json& v, const Where& w, const char* key, const std::string& name, int min,
                      int max, int& out);

    Error failure;
    bool failed = false;
};

/// Reads `json`, which must be an object, into `value` with `read(reader,
/// json, value)`: the value, or the first failure ("not a JSON object" when it
/// is not one). Reads after a failure do nothing, so `read` need not check each.
template <typename T, typename Read>
Result<T> ReadObject(const Json& json, Read&& read, T value = T{}) {
    if (!json.is_object()) {
        return Result<T>::Fail("not a JSON object");
    }
    JsonReader reader;
    read(reader, json, value);
    if (!reader.ok()) {
        return reader.error();
    }
    return value;
}

/// ParseJson + ReadObject, for a record stored or received as text.
template <typename T, typename Read>
Result<T> ParseObject(std::string_view text, Read&& read, T value = T{}) {
    Result<Json> json = ParseJson(text);
    if (!json) {
        return json.error();
    }
    return ReadObject<T>(*json, read, std::move(value));
}

/// Compact text (no white space). Never throws: invalid UTF-8 in strings is
/// replaced by U+FFFD.
std::string WriteJson(const Json& value);

} // namespace engine
