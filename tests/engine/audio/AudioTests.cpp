// Audio as the game uses it, on the null device: what played, on which
// source, how loud, looped or not, and when it stopped.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Plays clips through AudioSource components and reads back what reached the output device. In the
// fixture that device is the null one, which makes no sound but records events, voices and gains,
// so a test plays, steps the world and then inspects the record. Stepping is what ends clips,
// passes on changed volumes and removes temporary sources. The tests for real output go through
// SDL's dummy driver instead; they change a process-wide output preference and an environment
// variable, and both have to be put back for the tests that follow.
constexpr float kFrame = 1.0f / 60.0f;

class AudioTest : public ::testing::Test {
protected:
    // Clips are loaded by name from the content folder, so it is set before any test body runs.
    void SetUp() override { SetContentDir(HS_CONTENT_DIR); }

    // Counts on the null output being the preferred one, which is why tests that choose Speakers
    // switch back to Null.
    NullAudioDevice& Device() {
        NullAudioDevice* d = world.Service<AudioService>().nullDevice();
        EXPECT_NE(d, nullptr);
        return *d;
    }
    AudioSource* MakeSource(const std::string& name, Vector3 at = {}) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(at);
        return g->AddComponent<AudioSource>();
    }
    // Steps the whole world in 1/60 s frames until at least the given time has passed.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            world.Step(kFrame);
        }
    }

    World world;
};

TEST_F(AudioTest, EveryClipTheGameNamesLoadsAsShortMonoWav) {
    const char* names[] = {"AudioClickBtn",
                           "AudioFootStep",
                           "AudioRevive",
                           "AudioReward",
                           "AudioSpinWheel",
                           "AudioStartCrewmate",
                           "AudioStartImpostor",
                           "AudioWinCrewamate",
                           "AudioWinImposter",
                           "AudioBg",
                           "AudioBite",
                           "AudioOverTime",
                           "ListAudioCollects_PICK_COIN",
                           "ListAudioCollects_COLLECT_SPEED"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        AudioClipPtr clip = AudioClip::Load(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GT(clip->length(), 0.03f);
        EXPECT_LT(clip->length(), 25.0f);
        // Compares pointers, not contents: a second load must return the same clip object.
        EXPECT_EQ(AudioClip::Load(name), clip) << "loaded clips are cached";
    }
    EXPECT_GE(AudioClip::Load("AudioBg")->length(), 16.0f) << "the music loop is a real piece, not a jingle";
}

// 16-bit samples of a canonical PCM WAV clip (the synthesized clips are).
std::vector<int16_t> Samples(const AudioClip& clip) {
    const auto& b = clip.bytes();
    // Chunks start at byte 12, after "RIFF", the file size and "WAVE". Each has a 4-byte name and
    // a 4-byte size, so at least 8 bytes must remain for a header to be read.
    for (size_t at = 12; at + 8 <= b.size();) {
        // The size is little-endian. The top byte is widened to unsigned first, because shifting
        // it as an int could run into the sign bit.
        const uint32_t size =
            b[at + 4] | (b[at + 5] << 8) | (b[at + 6] << 16) | (static_cast<uint32_t>(b[at + 7]) << 24);
        if (std::equal(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4, "data")) {
            std::vector<int16_t> out(size / 2);
            std::memcpy(out.data(), b.data() + at + 8, out.size() * 2);
            return out;
        }
        // Chunks are padded to an even length: a 5-byte chunk moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1u);
    }
    // Without a data chunk the result is empty, and callers have to check for that.
    return {};
}

TEST_F(AudioTest, LoopingClipsJoinWithoutAClick) {
    for (const char* name : {"AudioBg", "AudioFootStep"}) {
        const std::vector<int16_t> s = Samples(*AudioClip::Load(name));
        // Stops here on an empty result, since front() and back() need at least one sample.
        ASSERT_GT(s.size(), 2u) << name;
        // The jump from the last sample back to the first is no bigger than an ordinary step.
        EXPECT_LT(std::abs(s.back() - s.front()), 32767 / 20) << name;
    }
}

TEST_F(AudioTest, MissingOrDamagedClipsAreReportedNotPlayed) {
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("NoSuchClip"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip not found: NoSuchClip"));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // A well-formed header whose size of 4 covers just the word "WAVE", so no chunk follows.
    const std::vector<uint8_t> riffNoData = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    std::vector<uint8_t> oggNotVorbis(64, 0);
    std::copy_n("OggS", 4, oggNotVorbis.begin());
    const Case cases[] = {{"empty", {}},
                          {"riff without data", riffNoData},
                          {"ogg without vorbis", oggNotVorbis},
                          {"text", {'h', 'e', 'l', 'l', 'o'}}};
    for (const Case& c : cases) {
        std::string error;
        // Each case must fail by returning null and also give its reason in the caller's string.
        EXPECT_EQ(AudioClip::FromBytes(c.what, c.bytes, &error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST_F(AudioTest, OggVorbisLengthComesFromItsHeaders) {
    // First page: the identification header (mono, 22050 Hz); last page: granule 44100.
    std::vector<uint8_t> bytes = {'O', 'g', 'g', 'S', 0,   2, 0, 0, 0, 0, 0,    0,    0,  0, 1,
                                  0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0,    1,    30, 1, 'v',
                                  'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 1, 0x22, 0x56, 0,  0};
    bytes.resize(bytes.size() + 20, 0);
    const std::vector<uint8_t> last = {'O', 'g', 'g', 'S', 0, 4, 0x44, 0xAC, 0, 0, 0, 0, 0, 0,
                                       1,   0,   0,   0,   1, 0, 0,    0,    0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), last.begin(), last.end());
    std::string error;
    AudioClipPtr clip = AudioClip::FromBytes("ogg", bytes, &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    // The last page's granule position is a sample count, so the length is 44100 / 22050 = 2 s.
    // The bytes hold no audio at all, so it cannot come from decoding.
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
}

TEST_F(AudioTest, NullDeviceRecordsLoopsOneShotsAndStops) {
    AudioSource* music = MakeSource("bgMusic");
    // Silent clips have a length but no sound data, which is enough for the null device to time
    // them.
    music->clip = AudioClip::CreateSilent("Music", 2.0f);
    music->loop = true;
    music->volume = 0.1f;
    music->Play();

    AudioSource* fx = MakeSource("fxSound");
    fx->volume = 0.8f;
    fx->PlayOneShot(AudioClip::CreateSilent("Click", 0.25f), 0.5f);

    const auto& e = Device().Events();
    // Asserted, because the checks below index both events.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].kind, AudioEventKind::Play);
    EXPECT_EQ(e[0].sourceName, "bgMusic");
    EXPECT_EQ(e[0].clip, "Music");
    EXPECT_FLOAT_EQ(e[0].volume, 0.1f);
    EXPECT_TRUE(e[0].loop);
    EXPECT_EQ(e[1].sourceName, "fxSound");
    EXPECT_FLOAT_EQ(e[1].volume, 0.4f) << "source volume x one-shot scale";
    EXPECT_TRUE(e[1].oneShot);
    EXPECT_FALSE(e[1].loop);

    Run(1.0f);
    EXPECT_FALSE(fx->isPlaying()) << "a one-shot ends after its clip";
    // A clip that runs out is logged as End, while a call to Stop is logged as Stop. The loop logs
    // neither here, so the click's End is the newest event.
    EXPECT_EQ(Device().Events().back().kind, AudioEventKind::End);
    EXPECT_TRUE(music->isPlaying()) << "a loop plays past its length";
    // This brings the total to 3 s, past the loop's 2 s length.
    Run(2.0f);
    EXPECT_TRUE(music->isPlaying());

    // No step runs between Pause and UnPause, so the pause adds nothing to the stop time checked
    // below.
    music->Pause();
    EXPECT_FALSE(music->isPlaying());
    music->UnPause();
    EXPECT_TRUE(music->isPlaying());

    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    const AudioEvent& stop = Device().Events().back();
    EXPECT_EQ(stop.kind, AudioEventKind::Stop);
    EXPECT_EQ(stop.clip, "Music");
    // 1 s and 2 s of stepping; the tolerance of three frames absorbs the rounding up in Run.
    EXPECT_NEAR(stop.time, 3.0f, 0.05f) << "stopped 3 s after it started";
    EXPECT_TRUE(Device().PlayingClips().empty());
}

TEST_F(AudioTest, PlayRestartsAndVolumeOrMuteChangesReachThePlayingVoice) {
    AudioSource* step = MakeSource("fxSoundFootStep");
    step->clip = AudioClip::CreateSilent("Steps", 0.5f);
    step->loop = true;
    step->Play();
    step->Play();
    EXPECT_EQ(Device().PlayingClips(), std::vector<std::string>{"Steps"}) << "Play restarts, never doubles";

    // The newest event belongs to the second Play, so this is the voice that is still sounding.
    const int voice = Device().Events().back().voice;
    step->volume = 0.0f;
    // A changed field on the source reaches the voice in the next step, not when it is assigned.
    world.Step(kFrame);
    // The pair holds the volume asked for and the gain actually heard.
    EXPECT_EQ(Device().CurrentGain(voice), (std::pair{0.0f, 0.0f}));
    step->volume = 1.0f;
    step->mute = true;
    world.Step(kFrame);
    EXPECT_EQ(Device().CurrentGain(voice), (std::pair{1.0f, 0.0f}))
        << "muted: asked volume kept, nothing heard";
}

TEST_F(AudioTest, DisabledSourcesNeitherPlayNorKeepPlaying) {
    AudioSource* s = MakeSource("src");
    s->clip = AudioClip::CreateSilent("Loop", 1.0f);
    s->loop = true;
    s->Play();
    // Deactivating the object stops its voice without a call to Stop.
    s->gameObject()->SetActive(false);
    EXPECT_EQ(Device().Events().back().kind, AudioEventKind::Stop);

    LogCapture log;
    s->Play();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can not play a disabled audio source"));
    // The refused Play adds no event, so the earlier Stop is still the newest.
    EXPECT_EQ(Device().Events().back().kind, AudioEventKind::Stop);
}

TEST_F(AudioTest, AttenuationFollowsTheRolloffBetweenMinAndMaxDistance) {
    struct Case {
        AudioRolloffMode mode;
        float distance;
        float expected;
    };
    // With a minimum of 1 and a maximum of 11, linear falls evenly to silence: at 6 it is 1 - (6 -
    // 1) / (11 - 1) = 0.5. Logarithmic is minimum / distance, so 1 / 2 = 0.5 at 2, and it stops
    // falling at the maximum: at 100 it is still 1 / 11, not zero. Nearer than the minimum both
    // give full volume.
    const Case cases[] = {
        {AudioRolloffMode::Linear, 0.0f, 1.0f},
        {AudioRolloffMode::Linear, 1.0f, 1.0f},
        {AudioRolloffMode::Linear, 6.0f, 0.5f},
        {AudioRolloffMode::Linear, 11.0f, 0.0f},
        {AudioRolloffMode::Linear, 50.0f, 0.0f},
        {AudioRolloffMode::Logarithmic, 0.5f, 1.0f},
        {AudioRolloffMode::Logarithmic, 2.0f, 0.5f},
        {AudioRolloffMode::Logarithmic, 10.0f, 0.1f},
        {AudioRolloffMode::Logarithmic, 11.0f, 1.0f / 11.0f},
        {AudioRolloffMode::Logarithmic, 100.0f, 1.0f / 11.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AudioSource::Attenuation(c.mode, c.distance, 1.0f, 11.0f), c.expected, 1e-5f)
            << (c.mode == AudioRolloffMode::Linear ? "linear" : "log") << " at " << c.distance;
    }
}

TEST_F(AudioTest, ClipAtPointIsAttenuatedFromTheListenerAndCleanedUp) {
    GameObject* camera = GameObject::Create("Camera");
    camera->AddComponent<AudioListener>();
    AudioClipPtr bite = AudioClip::CreateSilent("Bite", 0.3f);
    struct Case {
        float distance;
        float volume;
        float expectedGain;
    };
    // The gains fit 10 / distance, full up to 10 and never below 0.1, times the volume. At 50 with
    // volume 0.5 that is 0.2 x 0.5 = 0.1; at 400 the floor of 0.1 holds, where the plain ratio
    // would be 0.025.
    const Case cases[] = {{0.0f, 1.0f, 1.0f},  {10.0f, 1.0f, 1.0f},  {20.0f, 1.0f, 0.5f},
                          {50.0f, 0.5f, 0.1f}, {400.0f, 1.0f, 0.1f}, {5.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        // Cleared for each case, so that event 0 is this case's play.
        Device().ClearEvents();
        AudioSource* s = AudioSource::PlayClipAtPoint(bite, {0, 0, c.distance}, c.volume);
        ASSERT_NE(s, nullptr);
        const AudioEvent& e = Device().Events().at(0);
        EXPECT_EQ(e.sourceName, "One shot audio");
        // The volume is logged as asked for; distance lowers only the gain.
        EXPECT_FLOAT_EQ(e.volume, c.volume) << "at " << c.distance;
        EXPECT_NEAR(e.gain, c.expectedGain, 1e-5f) << "at " << c.distance;
    }
    // Nothing has stepped the world yet, so the temporary sources still exist. The 0.5 s below
    // outlasts their 0.3 s clip.
    EXPECT_NE(world.Find("One shot audio"), nullptr);
    Run(0.5f);
    EXPECT_EQ(world.Find("One shot audio"), nullptr) << "temporary sources go when their clip ends";
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {}, 1.0f), nullptr);
}

TEST_F(AudioTest, SpatialSourcesPanTowardTheSideTheyAreOn) {
    GameObject* camera = GameObject::Create("Camera");
    camera->AddComponent<AudioListener>();
    AudioClipPtr clip = AudioClip::CreateSilent("Ping", 1.0f);
    for (float side : {-1.0f, 1.0f}) {
        AudioSource* s = MakeSource("side");
        // Placed before Play, because the pan is read from the event logged at the start.
        s->transform()->SetPosition({5.0f * side, 0, 0});
        s->spatialBlend = 1.0f;
        s->clip = clip;
        s->Play();
        // Pan is negative on the left and positive on the right. Multiplying by the side turns
        // both into one check: at x = -5 a pan below -0.5 passes.
        EXPECT_GT(Device().Events().back().pan * side, 0.5f) << "side " << side;
    }
}

TEST_F(AudioTest, SpeakersFallBackToTheNullDeviceWhenNoDeviceOpens) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The service picks its device when it is built, so the driver and the preference are set
    // before that.
    AudioService::SetPreferredOutput(AudioOutput::Speakers);
    LogCapture log;
    {
        AudioService service;
        EXPECT_NE(service.nullDevice(), nullptr);
    }
    // Put back at once, so that later tests get the null device again.
    AudioService::SetPreferredOutput(AudioOutput::Null);
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No audio device could be opened"));
    // A machine without sound is an expected case, logged as information and not as an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// SDL's dummy driver mixes without a sound card, so the real device's
// decoding and channel handling run here too.
TEST(SdlAudioDeviceTest, DecodesClipsAndGivesEveryVoiceItsOwnChannel) {
    SetContentDir(HS_CONTENT_DIR);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto device = SdlAudioDevice::Open(&error);
    ::unsetenv("SDL_AUDIODRIVER");
    // A build of SDL may lack the dummy driver; the test is then skipped, not failed.
    if (!device) {
        GTEST_SKIP() << "no dummy audio driver: " << error;
    }
    AudioClipPtr loop = AudioClip::Load("AudioFootStep");
    ASSERT_NE(loop, nullptr);
    std::vector<int> voices;
    voices.reserve(20);
    for (int i = 0; i < 20; ++i) { // more than the initial channel count
        voices.push_back(device->Start(loop, VoiceParams{1, "src", 1.0f, 0.5f, 0.0f, true, false}));
    }
    for (int v : voices) {
        // Valid voices are above zero, because Start returns 0 when it refuses a clip.
        EXPECT_GT(v, 0);
        EXPECT_TRUE(device->IsActive(v));
    }
    // Stopping one voice must leave its neighbour playing, which would fail if the two shared a
    // channel.
    device->Stop(voices[3]);
    EXPECT_FALSE(device->IsActive(voices[3]));
    EXPECT_TRUE(device->IsActive(voices[4]));
    EXPECT_EQ(device->Start(AudioClip::CreateSilent("nothing", 1.0f), VoiceParams{}), 0)
        << "a clip without sound data is not played";
}

TEST(SdlAudioDeviceTest, SourcesPlayThroughTheMixerWhenSpeakersAreChosen) {
    SetContentDir(HS_CONTENT_DIR);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioService::SetPreferredOutput(AudioOutput::Speakers);
    {
        World world;
        // The service has chosen its device by the time this returns, so the preference can be
        // reset on the next line. That early reset also covers the skip below, which leaves the
        // test at once.
        AudioService& service = world.Service<AudioService>();
        AudioService::SetPreferredOutput(AudioOutput::Null);
        // A null device here means that opening the real one failed and the service fell back.
        if (service.nullDevice()) {
            ::unsetenv("SDL_AUDIODRIVER");
            GTEST_SKIP() << "no dummy audio driver";
        }
        // Proves that the rest runs through the real mixer and not the fallback.
        EXPECT_STREQ(service.device().Name(), "SDL2_mixer");
        auto* music = GameObject::Create("bgMusic")->AddComponent<AudioSource>();
        music->clip = AudioClip::Load("AudioBg");
        music->loop = true;
        music->volume = 0.1f;
        music->Play();
        world.Step(1.0f / 60.0f);
        EXPECT_TRUE(music->isPlaying());
        music->Stop();
        EXPECT_FALSE(music->isPlaying());
    }
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, TheNullDevicesLogKeepsTheLatestEventsAndTheirNamesOutliveTheirSources) {
    const AudioClipPtr clip = AudioClip::CreateSilent("AudioCollectCoinLongName", 0.1f);
    // Ten plays more than the log can hold, so old events must be dropped. The names cycle through
    // three endings.
    for (size_t i = 0; i < NullAudioDevice::MaxEvents + 10; ++i) {
        AudioSource* fx = MakeSource("a source with a long name " + std::to_string(i % 3));
        fx->PlayOneShot(clip, 1.0f);
        // The source is destroyed right after its play, so the logged name cannot depend on it.
        Object::DestroyImmediate(fx->gameObject());
    }
    const auto& events = Device().Events();
    EXPECT_LE(events.size(), NullAudioDevice::MaxEvents);
    // The log may drop old events in batches, but it has to keep at least half of its limit.
    EXPECT_GE(events.size(), NullAudioDevice::MaxEvents / 2);
    // The newest play is last, and names read back after their source is gone.
    const auto last = std::find_if(events.rbegin(), events.rend(),
                                   [](const AudioEvent& e) { return e.kind == AudioEventKind::Play; });
    // Searched from the newest end, because other kinds of event may follow the last play.
    ASSERT_NE(last, events.rend());
    EXPECT_EQ(last->clip, "AudioCollectCoinLongName");
    // The last pass of the loop has i = MaxEvents + 9, which gives the ending expected here.
    EXPECT_EQ(last->sourceName,
              "a source with a long name " + std::to_string((NullAudioDevice::MaxEvents + 9) % 3));
}

} // namespace
} // namespace engine
