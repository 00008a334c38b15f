/*
 * Loads JSON text from files, parses it with line numbers for errors, and reads typed,
 * range-checked members out of it. ReadJsonFile chains ReadFileText and ParseJson, which report
 * bad input in a Result. JsonReader keeps one failure for a whole read: the first error sticks,
 * later lookups through Find return nothing, and the readers then return false. They write their
 * output only once the value has passed, so an absent optional member leaves the caller's default
 * in place. WriteJson turns a value back into text.
 */
#include "engine/storage/Json.h"

#include "engine/core/Format.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <vector>

namespace engine {

namespace {

// The library's description without its "[json.exception.parse_error.101] parse error at …: " prefix.
std::string Description(const Json::exception& e) {
    std::string what = e.what();
    if (const size_t p = what.find(": "); p != std::string::npos && what.rfind("[json.exception", 0) == 0) {
        what = what.substr(p + 2);
    }
    return what;
}

// Line of the second occurrence of "key" as a member name; the parser reports
// the repeat only once the whole value is read, so the text is searched.
int LineOfRepeat(std::string_view text, const std::string& key) {
    const std::string needle = "\"" + key + "\"";
    const size_t first = text.find(needle);
    const size_t second = first == std::string_view::npos ? first : text.find(needle, first + 1);
    return LineAt(text, second == std::string_view::npos ? 0 : second);
}

std::string Number(float v) {
    return Format("{0}", v);
}

} // namespace

int LineAt(std::string_view text, size_t byte, int* column) {
    byte = std::min(byte, text.size());
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    if (column) {
        *column = static_cast<int>(byte - lineStart) + 1;
    }
    return line;
}

std::string QuotedName(std::string_view name) {
    return "'" + std::string(name) + "'";
}

Result<std::string> ReadFileText(const std::string& path, size_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status looks at the link itself and status at what it points to; both are needed to
    // tell a dangling link from a path that does not exist.
    const fs::file_status link = fs::symlink_status(path, ec);
    const fs::file_status target = fs::status(path, ec);
    if (!fs::exists(target)) {
        return Result<std::string>::Fail(
            fs::is_symlink(link) ? "a link to a file that does not exist" : "no such file", path);
    }
    if (fs::is_directory(target)) {
        return Result<std::string>::Fail("a folder, not a file", path);
    }
    // Pipes and devices stop here, before the open, which could block on them.
    if (!fs::is_regular_file(target)) {
        return Result<std::string>::Fail("not a regular file", path);
    }
    // A failed size query is not an error yet: the read below then starts with a buffer for the
    // full limit.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > maxBytes) {
        return Result<std::string>::Fail(
            Format("the file is {0} bytes; at most {1} are allowed", size, maxBytes), path);
    }
    // Binary mode keeps the bytes as stored, so the count can be compared with the file size.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Result<std::string>::Fail("cannot open the file", path);
    }
    std::string text;
    // One byte past the expected size (or the limit) shows a file that grew
    // since the size check; one past the limit is still refused.
    text.resize(static_cast<size_t>(ec ? maxBytes : std::min<std::uintmax_t>(size, maxBytes)) + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    size_t read = static_cast<size_t>(in.gcount());
    // A full buffer means there may be more, so it doubles up to one past the limit. With 10 bytes
    // expected and a limit of 100 it goes 11, 22, 44, 88, 101; a short read ends the loop.
    while (read == text.size() && read <= maxBytes) {
        text.resize(std::min(read * 2, maxBytes + 1));
        in.read(text.data() + read, static_cast<std::streamsize>(text.size() - read));
        read += static_cast<size_t>(in.gcount());
    }
    // A short read also sets the eof and fail bits, which is normal here; only the bad bit means a
    // real read error.
    if (in.bad()) {
        return Result<std::string>::Fail("the file could not be read", path);
    }
    text.resize(read);
    if (text.size() > maxBytes) {
        return Result<std::string>::Fail(Format("the file is more than {0} bytes", maxBytes), path);
    }
    return text;
}

Result<Json> ParseJson(std::string_view text, const JsonOptions& options) {
    // Member names of the objects being read, innermost last; the first repeat is kept.
    std::vector<std::set<std::string>> openObjects;
    std::string repeatedKey;
    // Each open object has its own name set, so {"a":{"a":1}} passes while {"a":1,"a":2} records
    // "a".
    const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            openObjects.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !openObjects.empty()) {
            openObjects.pop_back();
        } else if (event == Json::parse_event_t::key && !openObjects.empty() && parsed.is_string() &&
                   !openObjects.back().insert(parsed.get<std::string>()).second && repeatedKey.empty()) {
            repeatedKey = parsed.get<std::string>();
        }
        // True keeps every value: the callback only takes notes, and a repeat is reported after
        // parsing. A syntax error anywhere in the text therefore wins over a repeat.
        return true;
    };
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), options.rejectDuplicateKeys ? noteKeys : nullptr, true,
                           options.comments);
    } catch (const Json::parse_error& e) {
        int column = 0;
        // The library counts bytes from 1 and LineAt from 0, hence the minus one; 0 stays 0 so the
        // subtraction cannot wrap.
        const int line = LineAt(text, e.byte > 0 ? e.byte - 1 : 0, &column);
        return Result<Json>::Fail(
            Format("column {0}: {1} is not valid JSON: {2}", column, options.what, Description(e)), {}, line);
    } catch (const Json::exception& e) {
        return Result<Json>::Fail(Format("{0} is not valid JSON: {1}", options.what, Description(e)), {}, 1);
    }
    if (!repeatedKey.empty()) {
        return Result<Json>::Fail(Format("key '{0}' appears twice in one object", repeatedKey), {},
                                  LineOfRepeat(text, repeatedKey));
    }
    return root;
}

Result<Json> ReadJsonFile(const std::string& path, const JsonOptions& options) {
    Result<std::string> text = ReadFileText(path);
    if (!text) {
        return text.error();
    }
    Result<Json> json = ParseJson(*text, options);
    if (!json) {
        // ParseJson knows no file name, so its error is rebuilt with the path, keeping line and
        // reason.
        return Error{path, json.error().line, json.error().reason};
    }
    return json;
}

std::optional<int> JsonInt32(const Json& value) {
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    // Unsigned must be tested first, because is_number_integer is true for it as well. Read as
    // long long, 18446744073709551615 would turn into -1 and pass the range check.
    if (value.is_number_unsigned()) {
        const auto n = value.get<unsigned long long>();
        return n <= static_cast<unsigned long long>(highest) ? std::optional(static_cast<int>(n))
                                                             : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto n = value.get<long long>();
        return n >= lowest && n <= highest ? std::optional(static_cast<int>(n)) : std::nullopt;
    }
    // Anything not stored as an integer ends here, including 3.0, which the parser keeps as a
    // float.
    return std::nullopt;
}

bool JsonReader::Fail(int line, const std::string& message) {
    return FailAs(line, line > 0 ? Format("line {0}: {1}", line, message) : message);
}

// Only the first failure is stored, since later ones are often its consequences. The result is
// always false, so callers can return it directly.
bool JsonReader::FailAs(int line, const std::string& message) {
    if (!failed) {
        failed = true;
        failure = Error{{}, line, message};
    }
    return false;
}

bool JsonReader::FailAt(const Where& w, std::string_view key, const std::string& message) {
    return Fail(LineOf(w, key), w.prefix + message);
}

// 0 stands for an unknown line, and Fail then leaves out the "line N" prefix.
int JsonReader::LineOf(const Where&, std::string_view) const {
    return 0;
}

// Null has three causes: an earlier failure, a required member missing (now recorded), or an
// optional one absent. Callers tell them apart with ok(). A member whose value is null is still
// found, and then fails the caller's type check.
const Json* JsonReader::Find(const Json& o, const Where& w, const char* key, bool required) {
    if (!ok()) {
        return nullptr;
    }
    const auto it = o.find(key);
    if (it == o.end()) {
        if (required) {
            FailAt(w, "", Format("{0} is missing", key));
        }
        return nullptr;
    }
    return &*it;
}

const Json* JsonReader::FindList(const Json& o, const Where& w, const char* key, const char* what,
                                 bool required) {
    const Json* list = Find(o, w, key, required);
    if (list && !list->is_array()) {
        FailAt(w, key, Format("{0} must be a list of {1}", key, what));
        return nullptr;
    }
    return list;
}

// Prefixes nest: key "items" with index 2 gives "items[2]: ", and "tags" with index 0 inside it
// gives "items[2]: tags[0]: ".
JsonReader::Where JsonReader::ItemOf(const Where& w, const char* key, size_t index) {
    Where item{Format("{0}{1}[{2}]: ", w.prefix, key, index), w.path};
    item.path.emplace_back(key);
    return item;
}

// Stops at the first unknown key. The value must be an object, because key() throws on the
// elements of a list.
bool JsonReader::CheckKeys(const Json& o, const Where& w, std::initializer_list<const char*> allowed) {
    if (!ok()) {
        return false;
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
        const bool known =
            std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; });
        if (!known) {
            std::string list;
            for (const char* a : allowed) {
                list += list.empty() ? "" : ", ";
                list += a;
            }
            return FailAt(w, it.key(),
                          Format("unknown key {0} (known keys: {1})", QuotedName(it.key()), list));
        }
    }
    return true;
}

bool JsonReader::ReadFloat(const Json& o, const Where& w, const char* key, float& out, float min, float max,
                           bool required) {
    const Json* v = Find(o, w, key, required);
    if (!v) {
        // True for an absent optional member, false after a failure; the other readers use the
        // same return.
        return ok();
    }
    if (!v->is_number()) {
        return FailAt(w, key, Format("{0} must be a number", key));
    }
    const double d = v->get<double>();
    // The range is checked as a double, before narrowing, so 1e300 is refused instead of
    // overflowing the float.
    if (!std::isfinite(d) || d < min || d > max) {
        return FailAt(w, key, Format("{0} must be between {1} and {2}", key, Number(min), Number(max)));
    }
    out = static_cast<float>(d);
    return true;
}

bool JsonReader::ReadInt(const Json& o, const Where& w, const char* key, int& out, int min, int max,
                         bool required) {
    const Json* v = Find(o, w, key, required);
    if (!v) {
        return ok();
    }
    return ReadIntValue(*v, w, key, key, min, max, out);
}

// `key` locates the line and `name` goes into the message; they differ for list items, where name
// is "key[3]" and key is the list's own.
bool JsonReader::ReadIntValue(const Json& v, const Where& w, const char* key, const std::string& name,
                              int min, int max, int& out) {
    if (!v.is_number_integer()) {
        return FailAt(w, key, Format("{0} must be a whole number", name));
    }
    // JsonInt32 compares any JSON integer exactly, however large.
    const std::optional<int> n = JsonInt32(v);
    if (!n || *n < min || *n > max) {
        return FailAt(w, key, Format("{0} must be between {1} and {2}", name, min, max));
    }
    out = *n;
    return true;
}

bool JsonReader::ReadInt(const Json& o, const Where& w, const char* key, int& out, bool required) {
    return ReadInt(o, w, key, out, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                   required);
}

// The predicate must pass before get<T>, which would throw on a value of another type. Being
// defined here, the template serves only callers in this source file, such as ReadString and
// ReadBool.
template <typename T>
bool JsonReader::ReadValue(const Json& o, const Where& w, const char* key, T& out, bool required,
                           bool (Json::*is)() const noexcept, const char* what) {
    const Json* v = Find(o, w, key, required);
    if (!v) {
        return ok();
    }
    if (!(v->*is)()) {
        return FailAt(w, key, Format("{0} must be {1}", key, what));
    }
    out = v->get<T>();
    return true;
}

bool JsonReader::ReadString(const Json& o, const Where& w, const char* key, std::string& out, bool required) {
    return ReadValue(o, w, key, out, required, &Json::is_string, "a text");
}

bool JsonReader::ReadBool(const Json& o, const Where& w, const char* key, bool& out, bool required) {
    return ReadValue(o, w, key, out, required, &Json::is_boolean, "true or false");
}

bool JsonReader::ReadStrings(const Json& o, const Where& w, const char* key, std::vector<std::string>& out,
                             bool required) {
    const Json* list = FindList(o, w, key, "texts", required);
    if (!list) {
        return ok();
    }
    // Collected in a local list first, so a bad item halfway leaves `out` as it was.
    std::vector<std::string> read;
    for (size_t i = 0; i < list->size(); ++i) {
        if (!(*list)[i].is_string()) {
            return FailAt(w, key, Format("{0}[{1}] must be a text", key, i));
        }
        read.push_back((*list)[i].get<std::string>());
    }
    out = std::move(read);
    return true;
}

bool JsonReader::ReadInts(const Json& o, const Where& w, const char* key, std::vector<int>& out,
                          bool required) {
    const Json* list = FindList(o, w, key, "whole numbers", required);
    if (!list) {
        return ok();
    }
    std::vector<int> read(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        if (!ReadIntValue((*list)[i], w, key, Format("{0}[{1}]", key, i), std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max(), read[i])) {
            return false;
        }
    }
    out = std::move(read);
    return true;
}

// `out` must have room for n floats. Everything is checked before the first write: with n = 3 and
// limit 10, [1, 2, 11] is refused and no element changes.
bool JsonReader::ReadNumbers(const Json& o, const Where& w, const char* key, float* out, size_t n,
                             float limit, bool required) {
    const Json* v = Find(o, w, key, required);
    if (!v) {
        return ok();
    }
    bool fits = v->is_array() && v->size() == n;
    // Testing `fits` first keeps a value that is no list, or one of the wrong length, from being
    // indexed.
    for (size_t i = 0; fits && i < n; ++i) {
        fits = (*v)[i].is_number() && std::isfinite((*v)[i].get<double>()) &&
               std::fabs((*v)[i].get<double>()) <= limit;
    }
    if (!fits) {
        return FailAt(w, key, Format("{0} must be a list of {1} numbers within ±{2}", key, n, Number(limit)));
    }
    for (size_t i = 0; i < n; ++i) {
        out[i] = static_cast<float>((*v)[i].get<double>());
    }
    return true;
}

bool JsonReader::ReadChoice(const Json& o, const Where& w, const char* key,
                            std::span<const char* const> names, size_t& index, bool required) {
    std::string text;
    // ReadString also succeeds when an optional key is absent; without the contains test the empty
    // text would be refused as an unknown choice.
    if (!ReadString(o, w, key, text, required) || !o.contains(key)) {
        return ok();
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (text == names[i]) {
            index = i;
            return true;
        }
    }
    std::string list;
    for (const char* name : names) {
        list += list.empty() ? "" : ", ";
        list += name;
    }
    return FailAt(w, key, Format("{0} {1} is not one of {2}", key, QuotedName(text), list));
}

std::string WriteJson(const Json& value) {
    // Writes a single line and leaves non-ASCII text unescaped. Invalid UTF-8 becomes the
    // replacement character; the default handler would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace engine
