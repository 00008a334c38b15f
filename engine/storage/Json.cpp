#include "engine/storage/Json.h"

#include "engine/core/Format.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace engine {

namespace {

// 1-based line and column of a byte offset.
std::pair<int, int> LineAndColumn(std::string_view text, size_t byte) {
    byte = std::min(byte, text.size());
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, static_cast<int>(byte - lineStart) + 1};
}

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
    return LineAndColumn(text, second == std::string_view::npos ? 0 : second).first;
}

} // namespace

Result<std::string> ReadFileText(const std::string& path, size_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    const fs::file_status target = fs::status(path, ec);
    if (!fs::exists(target)) {
        return Result<std::string>::Fail(
            fs::is_symlink(link) ? "a link to a file that does not exist" : "no such file", path);
    }
    if (fs::is_directory(target)) {
        return Result<std::string>::Fail("a folder, not a file", path);
    }
    if (!fs::is_regular_file(target)) {
        return Result<std::string>::Fail("not a regular file", path);
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > maxBytes) {
        return Result<std::string>::Fail(
            Format("the file is {0} bytes; at most {1} are allowed", size, maxBytes), path);
    }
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
    while (read == text.size() && read <= maxBytes) {
        text.resize(std::min(read * 2, maxBytes + 1));
        in.read(text.data() + read, static_cast<std::streamsize>(text.size() - read));
        read += static_cast<size_t>(in.gcount());
    }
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
    const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            openObjects.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !openObjects.empty()) {
            openObjects.pop_back();
        } else if (event == Json::parse_event_t::key && !openObjects.empty() && parsed.is_string() &&
                   !openObjects.back().insert(parsed.get<std::string>()).second && repeatedKey.empty()) {
            repeatedKey = parsed.get<std::string>();
        }
        return true;
    };
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), options.rejectDuplicateKeys ? noteKeys : nullptr, true,
                           options.comments);
    } catch (const Json::parse_error& e) {
        const auto [line, column] = LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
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
        return Error{path, json.error().line, json.error().reason};
    }
    return json;
}

std::string WriteJson(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace engine
