/*
 * Asks SDL for the per-user data folder and frees its buffer after copying; failure is logged and
 * gives an empty string.
 */
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <SDL.h>

namespace engine {

std::string DefaultDataDir() {
    char* raw = SDL_GetPrefPath("BriskoTeam", "HideAndSeek");
    if (raw == nullptr) {
        Log::Error(Format("The user data folder could not be found ({0})", SDL_GetError()));
        return {};
    }
    std::string dir(raw);
    SDL_free(raw);
    return dir;
}

} // namespace engine
