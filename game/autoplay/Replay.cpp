/*
 * Turns a recorded run into text and back, and tells whether the level files still match it. Save
 * writes what ToText builds; Load hands the file's text to FromText, which expects the lines in
 * the order ToText writes them, so a change to the format has to be made in both. Equal frames in
 * a row share one line, and the announced frame count is checked against the sum of those runs.
 * LevelChecksums gives the kind of list that LevelsDiffer compares with the recorded one.
 */
#include "game/autoplay/Replay.h"

#include "game/content/LevelScenes.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
constexpr const char* kMagic = "hideandseek-replay";
// A run longer than this many frames (about three days at 60 frames a second) is not a replay.
constexpr uint64_t kMaxFrames = 16'000'000;

// Bytes are read as unsigned so that those from 0x80 up are not sign-extended into the high bits;
// the product wraps modulo 2^64. An empty file gives the starting value, not the 0 that
// LevelChecksums uses for a file it cannot read.
uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

bool ReadFile(const std::string& path, std::string* out) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return false; // a folder opens as an empty file
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return !in.bad();
}

// Zeros pad to 16 digits because FromText refuses a checksum of any other length.
std::string Hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Succeeds only when the whole text is one number in T's range: "12x", "+5" and an empty word
// fail, as does "-1" for an unsigned T. After a failure out may still have changed, as "12x"
// stores 12.
template <typename T>
bool Number(std::string_view text, T& out, int base = 10) {
    const char* last = text.data() + text.size();
    std::from_chars_result r{};
    if constexpr (std::is_floating_point_v<T>) {
        r = std::from_chars(text.data(), last, out);
    } else {
        r = std::from_chars(text.data(), last, out, base);
    }
    return r.ec == std::errc() && r.ptr == last && !text.empty();
}

// The words are views into the caller's text, which must outlive them. A carriage return counts as
// a blank, so lines ending in CR LF parse too.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}
} // namespace

std::vector<LevelChecksum> LevelChecksums(const std::string& folder) {
    std::vector<LevelChecksum> sums;
    for (const std::string& path : LevelScenes::ListLevelFiles(folder)) {
        std::string bytes;
        LevelChecksum sum;
        sum.file = std::filesystem::path(path).filename().string();
        sum.checksum = ReadFile(path, &bytes) ? Fnv1a(bytes) : 0;
        sums.push_back(std::move(sum));
    }
    return sums;
}

std::string Replay::ToText() const {
    std::string text = std::string(kMagic) + " " + std::to_string(Version) + "\n";
    text += "seed " + std::to_string(seed) + "\n";
    char time[32];
    // Nine significant digits are enough for a float to read back as exactly the same value.
    std::snprintf(time, sizeof time, "%.9g", static_cast<double>(frameTime));
    text += std::string("frame-time ") + time + "\n";
    for (const LevelChecksum& level : levels) {
        text += "level " + level.file + " " + Hex(level.checksum) + "\n";
    }
    text += "inputs " + std::to_string(inputs.size()) + "\n";
    for (size_t i = 0; i < inputs.size();) {
        // j stops at the first frame that differs, so j - i is the run's length: three idle frames
        // and then a tap in the middle give "3 0 0 0" and "1 0 0 1".
        size_t j = i + 1;
        while (j < inputs.size() && inputs[j] == inputs[i]) {
            ++j;
        }
        const FrameInput& in = inputs[i];
        text += std::to_string(j - i) + " " + std::to_string(in.x) + " " + std::to_string(in.y) + " " +
                (in.tap ? "1" : "0");
        // The middle is left out because FromText starts from it when a line has four words.
        if (in.tap && (in.tapX != FrameInput::kMiddle || in.tapY != FrameInput::kMiddle)) {
            text += " " + std::to_string(in.tapX) + " " + std::to_string(in.tapY);
        }
        text += "\n";
        i = j;
    }
    text += "end\n";
    return text;
}

bool Replay::FromText(const std::string& text, Replay* replay, std::string* error) {
    // Everything is parsed into a local, so a failed parse leaves *replay as it was.
    Replay r;
    int lineNumber = 0;
    size_t pos = 0;
    auto fail = [&](const std::string& what) {
        if (error) {
            *error = "line " + std::to_string(lineNumber) + ": " + what;
        }
        return false;
    };
    // Blank lines are skipped but counted, so errors name the real line. At the end of the text
    // the words are cleared and one more line is counted, so a file cut short is reported just
    // past its last line.
    auto next = [&](std::vector<std::string_view>* words) {
        while (pos < text.size()) {
            const size_t end = std::min(text.find('\n', pos), text.size());
            const std::string_view line(text.data() + pos, end - pos);
            pos = end + 1;
            ++lineNumber;
            *words = Words(line);
            if (!words->empty()) {
                return true;
            }
        }
        ++lineNumber;
        words->clear();
        return false;
    };
    std::vector<std::string_view> w;
    if (!next(&w) || w[0] != kMagic) {
        return fail("not a hideandseek replay (it must start with \"hideandseek-replay 1\")");
    }
    int version = 0;
    if (w.size() != 2 || !Number(w[1], version) || version != Version) {
        return fail("replay version " + (w.size() > 1 ? std::string(w[1]) : std::string("?")) +
                    " is not supported (this build reads version " + std::to_string(Version) + ")");
    }
    if (!next(&w) || w[0] != "seed" || w.size() != 2 || !Number(w[1], r.seed)) {
        return fail("expected \"seed N\"");
    }
    // The negated range also refuses "nan", which parses as a float but fails both comparisons.
    if (!next(&w) || w[0] != "frame-time" || w.size() != 2 || !Number(w[1], r.frameTime) ||
        !(r.frameTime > 0.0f && r.frameTime <= 1.0f)) {
        return fail("expected \"frame-time S\" with S in seconds between 0 and 1");
    }
    // The line that ends this loop is already in w and is the one checked for "inputs" below; at
    // the end of the text w is empty.
    while (next(&w) && w[0] == "level") {
        LevelChecksum level;
        if (w.size() != 3 || w[2].size() != 16 || !Number(w[2], level.checksum, 16)) {
            return fail("expected \"level FILE CHECKSUM\" with a 16-digit hexadecimal checksum");
        }
        level.file = std::string(w[1]);
        r.levels.push_back(std::move(level));
    }
    uint64_t count = 0;
    if (w.empty() || w[0] != "inputs" || w.size() != 2 || !Number(w[1], count)) {
        return fail("expected \"inputs N\"");
    }
    // Checked before reserve, so a wild number is refused rather than asked for as memory.
    if (count > kMaxFrames) {
        return fail("more frames than a replay holds (" + std::to_string(kMaxFrames) + ")");
    }
    r.inputs.reserve(count);
    while (true) {
        if (!next(&w)) {
            return fail("the file ends before \"end\" (it was cut short)");
        }
        if (w[0] == "end" && w.size() == 1) {
            break;
        }
        uint64_t frames = 0;
        int x = 0, y = 0, tap = 0;
        unsigned tapX = FrameInput::kMiddle, tapY = FrameInput::kMiddle;
        // An axis of -128 would fit int8_t but is refused, because dividing it by 127 gives less
        // than -1.
        if ((w.size() != 4 && w.size() != 6) || !Number(w[0], frames) || frames == 0 || !Number(w[1], x) ||
            !Number(w[2], y) || !Number(w[3], tap) || x < -127 || x > 127 || y < -127 || y > 127 ||
            (tap != 0 && tap != 1)) {
            return fail("expected \"FRAMES X Y TAP [TAPX TAPY]\": FRAMES 1 or more, X and Y from -127 to "
                        "127, TAP 0 or 1");
        }
        if (w.size() == 6 && (tap != 1 || !Number(w[4], tapX) || !Number(w[5], tapY) ||
                              tapX > FrameInput::kFull || tapY > FrameInput::kFull)) {
            return fail("a tap's place is TAPX TAPY after TAP 1, each from 0 to 10000");
        }
        // The inputs read so far never exceed count, so the subtraction cannot wrap, while adding
        // a huge FRAMES could. With 3012 announced and 3000 read, a run of 12 passes and one of 13
        // fails.
        if (frames > count - r.inputs.size()) {
            return fail("more frames of input than \"inputs " + std::to_string(count) + "\" announces");
        }
        const FrameInput input{static_cast<int8_t>(x), static_cast<int8_t>(y), tap == 1,
                               static_cast<uint16_t>(tapX), static_cast<uint16_t>(tapY)};
        r.inputs.insert(r.inputs.end(), frames, input);
    }
    if (r.inputs.size() != count) {
        return fail("the input runs add up to " + std::to_string(r.inputs.size()) + " frames, not " +
                    std::to_string(count));
    }
    if (next(&w)) {
        return fail("text after \"end\"");
    }
    *replay = std::move(r);
    return true;
}

bool Replay::Save(const std::string& path, std::string* error) const {
    // The text goes to a side file that is renamed into place only once written, so a failed write
    // leaves an earlier replay at path untouched. The inner block closes the stream before the
    // rename.
    const std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << ToText();
        out.flush();
        if (!out) {
            if (error) {
                *error = "cannot write " + tmp;
            }
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        if (error) {
            *error = "cannot write " + path + ": " + ec.message();
        }
        // The message has to be built before this, since remove reuses ec.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

bool Replay::Load(const std::string& path, Replay* replay, std::string* error) {
    std::string text;
    if (!ReadFile(path, &text)) {
        if (error) {
            *error = "cannot read " + path;
        }
        return false;
    }
    std::string why;
    if (!FromText(text, replay, &why)) {
        if (error) {
            *error = path + ": " + why;
        }
        return false;
    }
    return true;
}

// Compares by position, not by name, so a changed order shows as well. Recorded a, b against
// current a, x, b gives "level 2 is x, was b, b is new".
std::string Replay::LevelsDiffer(const std::vector<LevelChecksum>& current) const {
    std::string diff;
    auto add = [&](const std::string& what) { diff += (diff.empty() ? "" : ", ") + what; };
    for (size_t i = 0; i < std::max(levels.size(), current.size()); ++i) {
        if (i >= levels.size()) {
            add(current[i].file + " is new");
        } else if (i >= current.size()) {
            add(levels[i].file + " is gone");
        } else if (levels[i].file != current[i].file) {
            add("level " + std::to_string(i + 1) + " is " + current[i].file + ", was " + levels[i].file);
        } else if (levels[i].checksum != current[i].checksum) {
            add(levels[i].file + " has changed");
        }
    }
    return diff;
}
