/*
 * Reads typed members out of one JSON object and keeps the first failure as text. The typed reads
 * look their member up through Member, which yields nothing once an error is held, so reads after
 * a failure give zero, empty or fallback values. Callers must check ok() before using any result.
 */
#include "game/data/TableJson.h"

#include <limits>

std::optional<int> JsonInt32(const Json& value) {
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    // Unsigned values are taken before the signed branch: 18446744073709551615 converted to long
    // long would become -1 and pass the range check there.
    if (value.is_number_unsigned()) {
        const auto n = value.get<unsigned long long>();
        return n <= static_cast<unsigned long long>(highest) ? std::optional(static_cast<int>(n))
                                                             : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto n = value.get<long long>();
        return n >= lowest && n <= highest ? std::optional(static_cast<int>(n)) : std::nullopt;
    }
    return std::nullopt;
}

JsonReader::JsonReader(const Json& object, std::string where) : json(object), where(std::move(where)) {}

void JsonReader::Fail(const std::string& message) {
    // With where "Datas[2]" the text becomes "Datas[2]: missing Id (an integer)"; a second failure
    // leaves it untouched.
    if (error.empty()) {
        error = where.empty() ? message : where + ": " + message;
    }
}

const Json* JsonReader::Member(const char* name, const char* what) {
    if (!ok()) {
        return nullptr;
    }
    auto it = json.find(name);
    if (it == json.end()) {
        Fail(std::string("missing ") + name + " (" + what + ")");
        return nullptr;
    }
    // Points into the caller's document, which must therefore outlive the reader.
    return &*it;
}

int JsonReader::Int(const char* name) {
    const Json* m = Member(name, "an integer");
    if (!m) {
        return 0;
    }
    const std::optional<int> value = JsonInt32(*m);
    if (!value) {
        Fail(std::string(name) + " is not a 32-bit integer");
        return 0;
    }
    return *value;
}

int JsonReader::IntOr(const char* name, int fallback) {
    // The fallback covers absence only: a present member of the wrong type fails the reader and
    // gives 0.
    return json.contains(name) ? Int(name) : fallback;
}

std::string JsonReader::String(const char* name) {
    const Json* m = Member(name, "a text");
    if (!m) {
        return {};
    }
    if (!m->is_string()) {
        Fail(std::string(name) + " is not a text");
        return {};
    }
    return m->get<std::string>();
}

std::vector<std::string> JsonReader::Strings(const char* name) {
    std::vector<std::string> out;
    const Json* m = Member(name, "an array of texts");
    if (!m) {
        return out;
    }
    if (!m->is_array()) {
        Fail(std::string(name) + " is not an array of texts");
        return out;
    }
    for (size_t i = 0; i < m->size(); ++i) {
        if (!(*m)[i].is_string()) {
            Fail(std::string(name) + "[" + std::to_string(i) + "] is not a text");
            // Texts already collected are dropped, so a failed read hands out no partial list.
            return {};
        }
        out.push_back((*m)[i].get<std::string>());
    }
    return out;
}
