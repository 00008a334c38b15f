/*
 * Chooses a sound output from environment variables and a few files, then attaches the
 * window-bound systems to a world. PrepareWindowedAudio only states a preference to the audio
 * service, so it has to run first; AttachWindowedSystems later has that service attach itself to
 * the world it is given.
 */
#include "app/WindowedSystems.h"

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
bool HasEnv(const char* name) {
    const char* v = std::getenv(name);
    // Set but empty counts as unset.
    return v && *v;
}

// A PulseAudio or PipeWire server this user can reach.
bool SoundServerRunning() {
    if (HasEnv("PULSE_SERVER")) {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) {
        return false;
    }
    // With an error_code the exists calls don't throw on a file system error; a path that can't be
    // checked counts as absent.
    std::error_code ec;
    const std::filesystem::path dir(runtime);
    return std::filesystem::exists(dir / "pulse" / "native", ec) ||
           std::filesystem::exists(dir / "pipewire-0", ec);
}

// A sound card the kernel knows (ALSA lists none as "--- no soundcards ---").
bool SoundCardPresent() {
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    // A missing file fails the stream test and reads as no card; only the first line is looked at.
    return cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos &&
           !first.empty();
}
} // namespace

void PrepareWindowedAudio() {
    if (HasEnv("SDL_AUDIODRIVER") || SoundServerRunning() || SoundCardPresent()) {
        engine::AudioService::SetPreferredOutput(engine::AudioOutput::Speakers);
        return;
    }
    engine::Log::Info("No sound card or sound server found; sounds are not played");
    engine::AudioService::SetPreferredOutput(engine::AudioOutput::Null);
}

engine::Renderer& AttachWindowedSystems(engine::World& world, engine::Window& window) {
    engine::Renderer& renderer = engine::Renderer::Attach(world, window);
    engine::UiRenderer::Attach(world, window);
    engine::Input::Attach(world, window);
    world.Service<engine::AudioService>().EnsureAttached(world);
    return renderer;
}
