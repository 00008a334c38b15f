/*
 * Turns a fault's place in the header into a line number and reads the two value types the base
 * reader lacks, shapes and colours. The line search works on the raw header text, so the view
 * given to the constructor must stay alive. Colour names resolve against the palette, which the
 * caller must fill first.
 */
#include "game/content/LevelHeaderReader.h"

#include "engine/core/Format.h"

using engine::Color;
using engine::Format;
using engine::PropShape;

int LevelHeaderReader::LineOf(std::initializer_list<std::string_view> path) const {
    return LineOf(Where{{}, std::vector<std::string>(path.begin(), path.end())}, "");
}

int LevelHeaderReader::LineOf(const Where& w, std::string_view key) const {
    size_t pos = 0;
    bool any = false;
    auto step = [&](std::string_view k) {
        const std::string needle = "\"" + std::string(k) + "\"";
        const size_t found = header.find(needle, pos);
        // A name that is not found leaves the position alone, so the line falls back to the last
        // enclosing name that was found.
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

bool LevelHeaderReader::ReadShape(const Json& o, const Where& w, PropShape& out) {
    static constexpr std::pair<const char*, PropShape> shapes[] = {
        {"Box", PropShape::Box},           {"RoundedBox", PropShape::RoundedBox},
        {"Cylinder", PropShape::Cylinder}, {"Sphere", PropShape::Sphere},
        {"Cone", PropShape::Cone},         {"Capsule", PropShape::Capsule},
        {"Disc", PropShape::Disc}};
    return ReadChoice(o, w, "shape", shapes, out);
}

bool LevelHeaderReader::ReadColor(const Json& o, const Where& w, const char* key, Color& out) {
    std::string s;
    // An absent key leaves the caller's default in out.
    if (!ReadString(o, w, key, s) || !o.contains(key)) {
        return ok();
    }
    if (!s.empty() && s[0] == '#') {
        auto c = Color::FromHex(s);
        if (!c) {
            return FailAt(w, key,
                          Format("{0} {1} is not a colour (#RRGGBB or #RRGGBBAA)", key, QuotedName(s)));
        }
        out = *c;
        return true;
    }
    auto it = palette.find(s);
    if (it == palette.end()) {
        // Not a failure: reading goes on, and the collected names leave with the finished level.
        unknownColors.push_back(Format("{0}{1} {2}", w.prefix, key, QuotedName(s)));
        out = Color(1.0f, 0.0f, 1.0f, 1.0f);
        return true;
    }
    out = it->second;
    return true;
}
