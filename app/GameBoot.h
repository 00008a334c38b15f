#pragma once
// Registers the game's build scenes with a world: scene 0, the boot scene
// assembled in code (game manager, screens, camera, player data, ads and the
// start-up service), and the level scenes 1..N.
#include "sdk/ads/TestAdSettings.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
} // namespace engine

struct GameBootOptions {
    /// Log every game-state change with the game time, level and mode
    /// ("[trace] 2.000 SHOW_ROLE level=1 mode=HIDE"), and each match's end
    /// ("[trace] 47.017 result=WIN reason=hid-until-time-up gold=150 level=1 mode=HIDE").
    bool trace = false;
    /// Tap the lobby's play button once the game time reaches this many seconds
    /// (the first time the lobby is open from then on).
    std::optional<float> tapPlayAt;
    /// 0: the level scenes are the level files of content/levels. N > 0: N
    /// small level scenes made in code instead (tests that need a fixed build).
    int placeholderLevels = 0;
    /// How the desktop's test ad network answers (fill, capping, reachability, the ad's countdown).
    sdk::ads::TestAdSettings ads;
};

/// The ad settings of a run: the file's (when given; a bad file is logged as an
/// error and the defaults stand), then the command line's overrides. Headless
/// runs count the ads' countdowns in game time.
sdk::ads::TestAdSettings AdSettingsForRun(const std::string& file, const sdk::ads::TestAdOverrides& overrides,
                                          bool headless);

/// Registers scene 0 and the level scenes; does not load anything.
void RegisterGameScenes(engine::World& world, const GameBootOptions& options = {});

/// One line about the run so far: the last match that ended (or the level
/// and mode in play when none has), the gold and keys held and the frames run:
/// "level=1 mode=HIDE result=WIN gold=150 keys=0 frames=3000".
std::string RunSummary(int frames);

/// Opens the save database ("save.db" in `dataDir`, or in the user's data
/// folder when empty) and binds it to PlayerPrefs in the current world, which
/// closes it last. What went wrong at open is kept as a start-up notice.
void OpenPlayerStore(const std::string& dataDir);
