/*
 * Turns sound files into shared clips by reading just their headers for rate, channel count and
 * length; no samples are decoded here. Load looks in the name cache, then reads a file from the
 * sounds folder and hands its bytes to FromBytes, which picks the Ogg or WAV parser by the leading
 * tag. Only successful loads enter the cache, and one mutex is held for the whole of a load or
 * clear.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

// Builds the value from little-endian bytes by shifting, so the host's byte order does not matter:
// 44 AC 00 00 gives 44100. There is no bounds check; callers make sure four bytes exist.
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t ReadU16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
bool Tag(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

struct Info {
    int rate = 0;
    int channels = 0;
    int64_t frames = 0;
};

// RIFF/WAVE: walks the chunks for "fmt " and "data" (PCM or float samples).
bool ParseWav(const std::vector<uint8_t>& b, Info* info, std::string* error) {
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) {
        *error = "not a RIFF/WAVE file";
        return false;
    }
    int bits = 0;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = ReadU32(b, at + 4);
        const size_t body = at + 8;
        if (Tag(b, at, "fmt ")) {
            if (size < 16 || body + 16 > b.size()) {
                *error = "truncated format chunk";
                return false;
            }
            const uint16_t format = ReadU16(b, body);
            if (format != 1 && format != 3 && format != 0xFFFE) {
                *error = Format("unsupported sample format {0}", format);
                return false;
            }
            info->channels = ReadU16(b, body + 2);
            info->rate = static_cast<int>(ReadU32(b, body + 4));
            bits = ReadU16(b, body + 14);
            haveFormat = true;
        } else if (Tag(b, at, "data")) {
            if (!haveFormat) {
                *error = "data chunk before format chunk";
                return false;
            }
            // A size field that runs past the end of the file is cut to the bytes present, so a
            // truncated file still gets a length.
            const size_t available = b.size() - body;
            const size_t bytes = size < available ? size : available;
            const int frameBytes = info->channels * (bits / 8);
            if (info->channels <= 0 || info->rate <= 0 || frameBytes <= 0) {
                *error = "bad format values";
                return false;
            }
            // With 16-bit stereo a frame is 4 bytes, so 176400 bytes give 44100 frames; a partial
            // frame at the end is dropped.
            info->frames = static_cast<int64_t>(bytes / static_cast<size_t>(frameBytes));
            return true;
        }
        // RIFF pads odd-sized chunks to an even length. A chunk at 12 with size 5 has its body at
        // 20, and the next one starts at 26, not 25.
        at = body + size + (size & 1u);
    }
    *error = "no data chunk";
    return false;
}

// Ogg Vorbis: rate and channels from the identification header on the first
// page, length from the granule position of the last page.
bool ParseOgg(const std::vector<uint8_t>& b, Info* info, std::string* error) {
    if (b.size() < 28 || !Tag(b, 0, "OggS")) {
        *error = "not an Ogg file";
        return false;
    }
    // Byte 26 counts the segment table entries that follow the 27-byte page header, so with one
    // segment the first packet starts at 28.
    const size_t segments = b[26];
    const size_t packet = 27 + segments;
    if (packet + 16 > b.size() || b[packet] != 1 || std::memcmp(b.data() + packet + 1, "vorbis", 6) != 0) {
        *error = "not an Ogg Vorbis stream";
        return false;
    }
    info->channels = b[packet + 11];
    info->rate = static_cast<int>(ReadU32(b, packet + 12));
    // Searches backwards so the first match is the last page. Starting 14 bytes from the end
    // leaves room for the tag and the 8-byte granule at offset 6, and the size check above keeps
    // the subtraction from wrapping.
    for (size_t at = b.size() - 14; at > 0; --at) {
        if (Tag(b, at, "OggS")) {
            uint64_t granule = 0;
            for (int i = 7; i >= 0; --i) {
                granule = (granule << 8) | b[at + 6 + static_cast<size_t>(i)];
            }
            // For Vorbis the granule position counts samples per channel, so it serves as the
            // frame count without dividing by channels.
            info->frames = static_cast<int64_t>(granule);
            break;
        }
    }
    if (info->channels <= 0 || info->rate <= 0 || info->frames <= 0) {
        *error = "bad Vorbis header values";
        return false;
    }
    return true;
}

std::mutex cacheMutex;
std::unordered_map<std::string, AudioClipPtr>& Cache() {
    static std::unordered_map<std::string, AudioClipPtr> cache;
    return cache;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

AudioClipPtr AudioClip::FromBytes(std::string name, std::vector<uint8_t> bytes, std::string* error) {
    std::string why;
    Info info;
    const bool ok = Tag(bytes, 0, "OggS") ? ParseOgg(bytes, &info, &why) : ParseWav(bytes, &info, &why);
    // A WAV with an empty data chunk parses but has zero frames; refusing it here keeps the length
    // of parsed clips above zero.
    if (!ok || info.frames <= 0) {
        if (error) {
            *error = ok ? "no samples" : why;
        }
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->clipName = std::move(name);
    clip->sampleRate = info.rate;
    clip->channelCount = info.channels;
    clip->frames = info.frames;
    clip->seconds = static_cast<float>(static_cast<double>(info.frames) / info.rate);
    clip->data = std::move(bytes);
    return clip;
}

AudioClipPtr AudioClip::CreateSilent(std::string name, float lengthSeconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->clipName = std::move(name);
    // Zero or negative lengths become a millisecond, so a silent clip also has a positive length.
    // Its rate, channels and frame count stay 0.
    clip->seconds = lengthSeconds > 0.0f ? lengthSeconds : 0.001f;
    return clip;
}

AudioClipPtr AudioClip::Load(const std::string& name) {
    // Held across the file read as well, so two threads asking for the same name cannot both load
    // it and end up with different clips.
    std::lock_guard lock(cacheMutex);
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) {
        return it->second;
    }
    const bool hasExtension = name.find('.') != std::string::npos;
    const std::vector<std::string> candidates = hasExtension
                                                    ? std::vector<std::string>{name}
                                                    : std::vector<std::string>{name + ".wav", name + ".ogg"};
    for (const std::string& file : candidates) {
        std::vector<uint8_t> bytes;
        const std::string path = ContentPath("sounds/" + file);
        if (!ReadFile(path, &bytes)) {
            continue;
        }
        std::string error;
        AudioClipPtr clip = FromBytes(name, std::move(bytes), &error);
        // A file that exists but does not parse ends the search: a broken .wav is reported rather
        // than replaced by an .ogg of the same name.
        if (!clip) {
            Log::Error(Format("Audio clip {0} could not be read: {1}", path, error));
            return nullptr;
        }
        cache.emplace(name, clip);
        return clip;
    }
    // Failures are not cached, so a later call looks for the file again.
    Log::Error(Format("Audio clip not found: {0}", name));
    return nullptr;
}

void AudioClip::ClearCache() {
    std::lock_guard lock(cacheMutex);
    // Drops only the cache's references; clips still held elsewhere stay alive, and the next Load
    // makes a new object.
    Cache().clear();
}

} // namespace engine
