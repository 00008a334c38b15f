// The shipped font has a glyph for every character the game can show: every
// non-ASCII character of the game's sources and content, and the list of
// extra characters kept beside the font. A failure names the characters;
// run tools/fonts/subset-font to rebuild the font.
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

#include <SDL_ttf.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Bytes come through unchanged, ready for the UTF-8 decoder. A file that cannot be opened reads as
// an empty string, with no error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whole files are scanned, comments included, so a character used only in a source comment needs a
// glyph too.
std::set<char32_t> GameCharacters() {
    const fs::path root = HS_SOURCE_DIR;
    std::set<char32_t> chars;
    auto add = [&chars](const std::string& text) {
        for (char32_t c : engine::Text::DecodeUtf8(text)) {
            // U+FEFF is the byte order mark, which draws nothing. Printable ASCII stays out here
            // because the test checks it in a loop of its own.
            if (c > 0x7E && c != 0xFEFF && c != U' ' && c != U'\t' && c != U'\r' && c != U'\n') {
                chars.insert(c);
            }
        }
    };
    for (const char* dir : {"game", "app", "content/tables", "content/levels"}) {
        // The directory iterator throws on a path that does not exist.
        if (!fs::exists(root / dir)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() &&
                (ext == ".cpp" || ext == ".h" || ext == ".json" || ext == ".md" || ext == ".txt")) {
                add(ReadFile(entry.path()));
            }
        }
    }
    std::istringstream extra(ReadFile(root / "content/fonts/extra-chars.txt"));
    for (std::string line; std::getline(extra, line);) {
        // A blank line gives npos, which must be ruled out before it is used as an index.
        if (line.find_first_not_of(" \t") != std::string::npos &&
            line[line.find_first_not_of(" \t")] == '#') {
            continue;
        }
        add(line);
    }
    return chars;
}
} // namespace

TEST(ShippedFont, HasAGlyphForEveryCharacterOfTheGame) {
    TTF_Init();
    const std::string path = std::string(HS_CONTENT_DIR) + "/fonts/wqy-microhei-subset.ttf";
    TTF_Font* font = TTF_OpenFont(path.c_str(), 32);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    const std::set<char32_t> chars = GameCharacters();
    // Keeps the test from passing on an almost empty set, as when the folders or the list could
    // not be read.
    EXPECT_GT(chars.size(), 100u); // the extra list alone has hundreds
    std::string missing;
    for (char32_t c : chars) {
        // Gaps are collected rather than asserted one by one, so a single run names them all.
        if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) {
            char buf[16];
            // The longest code point, "U+10FFFF ", takes 9 characters and the terminator, so 16
            // bytes are enough.
            std::snprintf(buf, sizeof buf, "U+%04X ", static_cast<unsigned>(c));
            missing += buf;
        }
    }
    // Covers space to tilde; stopping before 0x7F leaves out the DEL control character.
    for (char c = 0x20; c < 0x7F; ++c) {
        if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) {
            missing += std::string("'") + c + "' ";
        }
    }
    EXPECT_TRUE(missing.empty()) << "no glyph for: " << missing << "(run tools/fonts/subset-font)";
    TTF_CloseFont(font);
}

TEST(ShippedFont, TheEngineFontOpensIt) {
    auto font = engine::Font::Load(std::string(HS_CONTENT_DIR) + "/fonts/wqy-microhei-subset.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->HasGlyph(U'关'));
    // Shows that HasGlyph can also answer no.
    EXPECT_FALSE(font->HasGlyph(U'\u0E01')); // Thai: not in the subset
    std::string error;
    EXPECT_EQ(engine::Font::Load("/nonexistent/font.ttf", &error), nullptr);
    EXPECT_FALSE(error.empty());
}
