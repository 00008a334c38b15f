#pragma once
// Positional text formatting with "{0}", "{1}" … placeholders, the form the
// game's fixed texts are written in ("Level {0} does not have a LevelManager!").
// "{{" and "}}" stand for literal braces. A placeholder with no matching
// argument is kept as written so a faulty text is visible, never a crash.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
std::string FormatPositional(std::string_view pattern, const std::vector<std::string>& args);

template <typename T>
std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
} // namespace detail

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return detail::FormatPositional(pattern, {detail::ToText(args)...});
}

} // namespace engine
