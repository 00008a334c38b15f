#pragma once
// A sound asset: a WAV or OGG file under content/sounds, loaded by name and
// shared (immutable once loaded). The file's bytes are kept so a real device
// can decode them when it first plays the clip; the null device only needs
// the length.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    /// The clip content/sounds/<name>.wav (or .ogg; a name with an extension is
    /// taken as is). Cached by name: the same pointer every call. nullptr and an
    /// error line when the file is missing or not a readable WAV/OGG.
    static std::shared_ptr<AudioClip> Load(const std::string& name);
    /// Parses a clip from file bytes (WAV or OGG Vorbis); nullptr with `error` set on bad data.
    static std::shared_ptr<AudioClip> FromBytes(std::string name, std::vector<uint8_t> bytes,
                                                std::string* error);
    /// A clip with only a length (tests, silent placeholders); no sound data.
    static std::shared_ptr<AudioClip> CreateSilent(std::string name, float lengthSeconds);
    /// Forgets every cached clip (tests that change the content folder).
    static void ClearCache();

    const std::string& name() const { return clipName; }
    /// Length in seconds (> 0 for every loaded clip).
    float length() const { return seconds; }
    int frequency() const { return sampleRate; }
    int channels() const { return channelCount; }
    /// Sample frames (length × frequency).
    int64_t samples() const { return frames; }
    /// The encoded file, empty for a silent clip.
    const std::vector<uint8_t>& bytes() const { return data; }

private:
    std::string clipName;
    float seconds = 0.0f;
    int sampleRate = 0;
    int channelCount = 0;
    int64_t frames = 0;
    std::vector<uint8_t> data;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

} // namespace engine
