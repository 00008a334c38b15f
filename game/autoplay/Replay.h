#pragma once
// A recorded run: the seed, the frame time, a checksum of every level file
// the build plays and the input of every frame. Played back on the same
// build it gives the same run frame for frame. The file is text:
//
//   hideandseek-replay 1
//   seed 7
//   frame-time 0.0166666675
//   level level_01.level 3f1c0a9e5b7d2e41       (one line per level file, in build order)
//   inputs 3012                                  (frames in all)
//   1450 0 0 0                                   (runs: frames, joystick x, y, tap)
//   1 0 0 1
//   1 0 0 1 5000 8437                            (a tap away from the middle: where)
//   ...
//   end
//
// Joystick axes are whole steps in -127…127 (127 = fully right / up), tap is
// 0 or 1, optionally followed by where it lands in 1/10000 of the screen's
// width and height from the top left (the middle when left out). Input i is
// fed after frame i + 1, for the frame after it.
#include "game/autoplay/FrameInput.h"

#include <cstdint>
#include <string>
#include <vector>

struct LevelChecksum {
    std::string file; ///< the level file's name ("level_03.level")
    uint64_t checksum = 0;
    bool operator==(const LevelChecksum&) const = default;
};

/// The level files of `folder` in build order with their checksums (64-bit
/// FNV-1a of the bytes); a file that cannot be read has checksum 0.
std::vector<LevelChecksum> LevelChecksums(const std::string& folder);

struct Replay {
    static constexpr int Version = 1;

    unsigned long long seed = 0;
    float frameTime = 1.0f / 60.0f;
    std::vector<LevelChecksum> levels;
    std::vector<FrameInput> inputs;

    /// The file's text.
    std::string ToText() const;
    /// Parses a replay; on a fault returns false with the line and what is wrong in *error.
    static bool FromText(const std::string& text, Replay* replay, std::string* error);

    /// Writes the file; false with the reason in *error.
    bool Save(const std::string& path, std::string* error) const;
    /// Reads and parses the file; false with the reason in *error.
    static bool Load(const std::string& path, Replay* replay, std::string* error);

    /// Empty when `current` is the recorded set of level files; otherwise
    /// what differs ("level_03.level has changed", "level_13.level is new").
    std::string LevelsDiffer(const std::vector<LevelChecksum>& current) const;
};
