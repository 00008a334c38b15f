/*
 * Builds the text in one pass over the pattern, so braces inside an inserted argument are copied
 * as they are and not read as placeholders.
 */
#include "engine/core/Format.h"

#include <charconv>

namespace engine::detail {

std::string FormatPositional(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Doubled braces are tested first, so "{{0}}" comes out as "{0}" and not as an argument.
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            const size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                size_t index = 0;
                const char* first = pattern.data() + i + 1;
                const char* last = pattern.data() + close;
                auto [ptr, ec] = std::from_chars(first, last, index);
                // The number must fill the whole space between the braces: with one argument "{0}"
                // is replaced, while "{}", "{0:x}" and "{1}" are copied unchanged.
                if (ec == std::errc() && ptr == last && index < args.size()) {
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

} // namespace engine::detail
