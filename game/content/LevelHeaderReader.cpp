#include "game/content/LevelHeaderReader.h"

#include "engine/core/Format.h"

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::Format;
using engine::PropShape;

namespace {

std::string Number(float v) {
    return Format("{0}", v);
}

std::optional<PropShape> ShapeFromText(const std::string& s) {
    static const std::pair<const char*, PropShape> shapes[] = {
        {"Box", PropShape::Box},           {"RoundedBox", PropShape::RoundedBox},
        {"Cylinder", PropShape::Cylinder}, {"Sphere", PropShape::Sphere},
        {"Cone", PropShape::Cone},         {"Capsule", PropShape::Capsule},
        {"Disc", PropShape::Disc}};
    for (const auto& [name, shape] : shapes) {
        if (s == name) {
            return shape;
        }
    }
    return std::nullopt;
}

} // namespace

std::string QuotedName(std::string_view key) {
    return "'" + std::string(key) + "'";
}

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

bool LevelHeaderReader::Fail(int line, const std::string& message) {
    return FailAs(line, Format("line {0}: {1}", line, message));
}

bool LevelHeaderReader::FailAs(int line, const std::string& message) {
    if (!failed) {
        failed = true;
        failure = engine::Error{{}, line, message};
    }
    return false;
}

int LevelHeaderReader::LineOf(std::initializer_list<std::string_view> path) const {
    size_t pos = 0;
    bool any = false;
    for (std::string_view key : path) {
        const std::string needle = "\"" + std::string(key) + "\"";
        const size_t found = header.find(needle, pos);
        if (found == std::string_view::npos) {
            break;
        }
        pos = found;
        any = true;
    }
    return any ? LineAt(header, pos) : 1;
}

int LevelHeaderReader::LineOf(const Where& w, std::string_view key) const {
    size_t pos = 0;
    bool any = false;
    auto step = [&](std::string_view k) {
        const std::string needle = "\"" + std::string(k) + "\"";
        const size_t found = header.find(needle, pos);
        if (found != std::string_view::npos) {
            pos = found;
            any = true;
        }
    };
    for (const std::string& k : w.path) {
        step(k);
    }
    if (!key.empty()) {
        step(key);
    }
    return any ? LineAt(header, pos) : 1;
}

bool LevelHeaderReader::CheckKeys(const Json& o, const Where& w, std::initializer_list<const char*> allowed) {
    for (auto it = o.begin(); it != o.end(); ++it) {
        const bool known =
            std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; });
        if (!known) {
            std::string list;
            for (const char* a : allowed) {
                list += list.empty() ? "" : ", ";
                list += a;
            }
            return Fail(LineOf(w, it.key()),
                        Format("{0}unknown key {1} (known keys: {2})", w.prefix, QuotedName(it.key()), list));
        }
    }
    return true;
}

bool LevelHeaderReader::ReadFloat(const Json& o, const Where& w, const char* key, float& out, float min,
                                  float max, bool required) {
    auto it = o.find(key);
    if (it == o.end()) {
        return required ? Fail(LineOf(w, ""), Format("{0}{1} is missing", w.prefix, key)) : true;
    }
    if (!it->is_number()) {
        return Fail(LineOf(w, key), Format("{0}{1} must be a number", w.prefix, key));
    }
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < min || v > max) {
        return Fail(LineOf(w, key),
                    Format("{0}{1} must be between {2} and {3}", w.prefix, key, Number(min), Number(max)));
    }
    out = static_cast<float>(v);
    return true;
}

bool LevelHeaderReader::ReadInt(const Json& o, const Where& w, const char* key, int& out, int min, int max,
                                bool required) {
    auto it = o.find(key);
    if (it == o.end()) {
        return required ? Fail(LineOf(w, ""), Format("{0}{1} is missing", w.prefix, key)) : true;
    }
    if (!it->is_number_integer()) {
        return Fail(LineOf(w, key), Format("{0}{1} must be a whole number", w.prefix, key));
    }
    const auto v =
        it->is_number_unsigned()
            ? static_cast<long long>(std::min<unsigned long long>(it->get<unsigned long long>(), 1ull << 40))
            : it->get<long long>();
    if (v < min || v > max) {
        return Fail(LineOf(w, key), Format("{0}{1} must be between {2} and {3}", w.prefix, key, min, max));
    }
    out = static_cast<int>(v);
    return true;
}

bool LevelHeaderReader::ReadString(const Json& o, const Where& w, const char* key, std::string& out,
                                   bool required) {
    auto it = o.find(key);
    if (it == o.end()) {
        return required ? Fail(LineOf(w, ""), Format("{0}{1} is missing", w.prefix, key)) : true;
    }
    if (!it->is_string()) {
        return Fail(LineOf(w, key), Format("{0}{1} must be a text", w.prefix, key));
    }
    out = it->get<std::string>();
    return true;
}

bool LevelHeaderReader::ReadBool(const Json& o, const Where& w, const char* key, bool& out) {
    auto it = o.find(key);
    if (it == o.end()) {
        return true;
    }
    if (!it->is_boolean()) {
        return Fail(LineOf(w, key), Format("{0}{1} must be true or false", w.prefix, key));
    }
    out = it->get<bool>();
    return true;
}

bool LevelHeaderReader::ReadNumbers(const Json& o, const Where& w, const char* key, float* out, size_t n,
                                    float limit, bool required) {
    auto it = o.find(key);
    if (it == o.end()) {
        return required ? Fail(LineOf(w, ""), Format("{0}{1} is missing", w.prefix, key)) : true;
    }
    bool ok = it->is_array() && it->size() == n;
    for (size_t i = 0; ok && i < n; ++i) {
        ok = (*it)[i].is_number() && std::isfinite((*it)[i].get<double>()) &&
             std::fabs((*it)[i].get<double>()) <= limit;
    }
    if (!ok) {
        return Fail(LineOf(w, key), Format("{0}{1} must be a list of {2} numbers within ±{3}", w.prefix, key,
                                           n, Number(limit)));
    }
    for (size_t i = 0; i < n; ++i) {
        out[i] = static_cast<float>((*it)[i].get<double>());
    }
    return true;
}

bool LevelHeaderReader::ReadShape(const Json& o, const Where& w, PropShape& out) {
    std::string s;
    if (!ReadString(o, w, "shape", s)) {
        return false;
    }
    if (s.empty()) {
        return true;
    }
    auto shape = ShapeFromText(s);
    if (!shape) {
        return Fail(
            LineOf(w, "shape"),
            Format("{0}shape {1} is not one of Box, RoundedBox, Cylinder, Sphere, Cone, Capsule, Disc",
                   w.prefix, QuotedName(s)));
    }
    out = *shape;
    return true;
}

/// A colour: "#RRGGBB", "#RRGGBBAA" or a palette name. A name the palette

bool LevelHeaderReader::ReadColor(const Json& o, const Where& w, const char* key, Color& out) {
    std::string s;
    if (!ReadString(o, w, key, s)) {
        return false;
    }
    if (o.find(key) == o.end()) {
        return true;
    }
    return ResolveColor(s, w, key, out);
}

bool LevelHeaderReader::ResolveColor(const std::string& s, const Where& w, const char* key, Color& out) {
    if (!s.empty() && s[0] == '#') {
        auto c = Color::FromHex(s);
        if (!c) {
            return Fail(LineOf(w, key), Format("{0}{1} {2} is not a colour (#RRGGBB or #RRGGBBAA)", w.prefix,
                                               key, QuotedName(s)));
        }
        out = *c;
        return true;
    }
    auto it = palette.find(s);
    if (it == palette.end()) {
        unknownColors.push_back(Format("{0}{1} {2}", w.prefix, key, QuotedName(s)));
        out = Color(1.0f, 0.0f, 1.0f, 1.0f);
        return true;
    }
    out = it->second;
    return true;
}
