/*
 * Turns the program's argument list into one filled CommandLine value, or into nothing plus a
 * message about the first problem found. Parse works in two passes: a loop reads the flags from
 * left to right, with small helpers that fetch a flag's value and check its form, and then a run
 * of checks compares the finished settings with one another. The second pass has to wait for the
 * loop's end, because a flag may come before or after the one it depends on. Usage holds the help
 * text by hand, so a changed flag has to be written in both places.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace {
// Succeeds only if the whole text is one number that fits T. from_chars skips no leading spaces
// and takes no plus sign, and the ptr == last test turns down leftovers. Empty text or an
// out-of-range number gives an error code. After a failure out may already have changed: for an
// int, "12a" leaves 12 in it.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}
// "WxH" with both sides in a size a window can have.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: "540x960" gives 540 and 960. A second x stays in the right half, so
    // "540x960x2" fails when ParseNumber meets "960x2".
    const size_t x = text.find('x');
    // Local values take the parse, so width and height keep what they had unless both sides pass
    // every check.
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) {
        return false;
    }
    constexpr int kMin = 64, kMax = 8192;
    if (w < kMin || w > kMax || h < kMin || h > kMax) {
        return false;
    }
    width = w;
    height = h;
    return true;
}
} // namespace

namespace {
// An address the system may be asked to open: a web or market link, one word.
bool IsStoreAddress(const std::string& url) {
    bool schemeOk = false;
    for (const char* scheme : {"https://", "http://", "market://"}) {
        const std::string prefix(scheme);
        schemeOk = schemeOk || (url.size() > prefix.size() && url.compare(0, prefix.size(), prefix) == 0);
    }
    for (unsigned char c : url) {
        // The character is unsigned, so bytes of 0x80 and above, such as those of UTF-8 letters,
        // do not go negative and fall under the space test.
        if (c <= ' ' || c == 0x7F) {
            return false;
        }
    }
    return schemeOk;
}
} // namespace

// Adjacent string literals join into one, so where a quoted piece ends without \n the next piece
// continues the same printed line. The defaults named here (540x960, 3 matches, balance.json) are
// plain text and must follow the members' initial values in the header.
std::string CommandLine::Usage() {
    return "Usage: hideandseek [options]\n"
           "\n"
           "Plays the game in a window unless --headless is given.\n"
           "\n"
           "Options:\n"
           "  --help               show this text and exit\n"
           "  --headless           run the same game with no window, at a fixed frame time\n"
           "  --validate-levels    check every level file; exit 1 if any has an error\n"
           "  --frames N           stop after N frames (headless default: 600; with --autoplay or\n"
           "                       --replay: when its matches or frames are done)\n"
           "  --frame-time S       seconds per headless frame (default 0.016667); with a window,\n"
           "                       steps by S instead of the wall clock\n"
           "  --seed S             seed the random generator for a reproducible run\n"
           "  --data-dir DIR       keep the save database in DIR instead of the user's data folder\n"
           "  --screenshot FILE    with a window and --frames N: save the last frame as PNG\n"
           "                       (exit 1 if it cannot be written)\n"
           "  --window-size WxH    the window's size in logical pixels (default 540x960)\n"
           "  --trace              log every game-state change with the game time (\"[trace] 2.017 "
           "SHOW_ROLE\")\n"
           "  --tap-play-at S      tap play in the lobby once the game time reaches S seconds\n"
           "  --view-level N       show level N with every character look, animation and pickup\n"
           "  --open-screen NAME   open a screen over the lobby once it is up, with sample values:\n"
           "                       lobby, settings, win, lose, reward, chest, rate, wheel, shop, dialog,\n"
           "                       video (a rewarded video on screen)\n"
           "  --store-url URL      the store page the rating and settings popups open (http, https\n"
           "                       or market address; headless runs only record it)\n"
           "\n"
           "Autoplay and replays (the bot's progress is kept in memory unless --data-dir is given;\n"
           "a recording and its replay always start from a fresh save in memory):\n"
           "  --autoplay           the bot plays: taps play, moves the joystick, goes on after each match\n"
           "  --matches N          with --autoplay: stop after N decided matches (default 3); with\n"
           "                       --balance: matches per level and mode\n"
           "  --balance            with --autoplay: play every level in both modes and write a report\n"
           "                       (win rate, match time, catches, pickups, time chased) and a table\n"
           "  --report FILE        where --balance writes its JSON report (default balance.json)\n"
           "  --record FILE        with --autoplay: write the seed, the level files' checksums and\n"
           "                       every frame's input to FILE\n"
           "  --replay FILE        play a recorded run back, frame for frame (its seed and frame time);\n"
           "                       exit 4 if FILE is not a readable replay, 5 if the level files changed\n"
           "\n"
           "Ads (the desktop's test ad network; see docs/architecture/ads.md):\n"
           "  --ads-settings FILE  read the network's settings (fill, load delays, capping, internet,\n"
           "                       countdowns) from a JSON file; a bad file is an error and the defaults "
           "stand\n"
           "  --ads-offline        the device has no internet: no ad loads or shows\n"
           "  --ads-no-fill        neither rewarded videos nor interstitials fill\n"
           "  --ads-no-video       no rewarded videos fill; interstitials do\n"
           "  --ads-auto-close     a shown ad's close button is pressed when its countdown ends (the\n"
           "                       bot taps it itself, as a player does)\n"
           "  --no-ads-auto-close  shown ads stay until their close button is tapped\n"
           "\n"
           "Exit codes: 0 done, 1 an error was logged, 2 bad command line, 3 no display,\n"
           "4 bad replay file, 5 replay of other level files.\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string* error) {
    CommandLine cl;
    auto fail = [&](const std::string& message) -> std::optional<CommandLine> {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };
    // args must come without the program's name: whatever stands at index 0 is read as a flag.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Captures i by reference and moves it onto the value, so the loop's own step lands on the
        // next flag. With {"--frames", "10", "--trace"}, i goes from 0 to 1 here and to 2 in the
        // loop. At the list's end it returns false and leaves out alone.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this flag, so a bad flag later in the list still makes Parse
            // fail.
            cl.help = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--validate-levels") {
            cl.validateLevels = true;
        } else if (a == "--frames") {
            if (!value(v) || !ParseNumber(v, cl.frames) || cl.frames < 0) {
                return fail("--frames needs a whole number of frames, 0 or more");
            }
        } else if (a == "--frame-time") {
            // Written as a negated range so that NaN, which from_chars can read from "nan", is
            // turned down as well; comparisons with NaN are false.
            if (!value(v) || !ParseNumber(v, cl.frameTime) ||
                !(cl.frameTime > 0.0f && cl.frameTime <= 1.0f)) {
                return fail("--frame-time needs seconds between 0 and 1");
            }
            cl.fixedFrameTime = true;
        } else if (a == "--seed") {
            // An unsigned target makes from_chars refuse a minus sign, so "-1" fails instead of
            // wrapping round to a huge seed.
            unsigned long long s = 0;
            if (!value(v) || !ParseNumber(v, s)) {
                return fail("--seed needs a whole number");
            }
            cl.seed = s;
        } else if (a == "--data-dir") {
            // The value goes straight into cl, here and for the other text flags. A rejected one
            // goes nowhere, since fail returns an empty optional and cl is dropped.
            if (!value(cl.dataDir) || cl.dataDir.empty()) {
                return fail("--data-dir needs a folder");
            }
        } else if (a == "--screenshot") {
            if (!value(cl.screenshot) || cl.screenshot.empty()) {
                return fail("--screenshot needs a file name");
            }
        } else if (a == "--trace") {
            cl.trace = true;
        } else if (a == "--tap-play-at") {
            float at = 0.0f;
            // Same negated form as for the frame time, so NaN is refused. 0 is a valid time and
            // still counts as given, because tapPlayAt is an optional.
            if (!value(v) || !ParseNumber(v, at) || !(at >= 0.0f)) {
                return fail("--tap-play-at needs seconds of game time, 0 or more");
            }
            cl.tapPlayAt = at;
        } else if (a == "--open-screen") {
            static const char* const kScreens[] = {"lobby", "settings", "win",  "lose",   "reward", "chest",
                                                   "rate",  "wheel",    "shop", "dialog", "video"};
            bool known = false;
            if (value(cl.openScreen)) {
                for (const char* name : kScreens) {
                    known = known || cl.openScreen == name;
                }
            }
            if (!known) {
                return fail(
                    "--open-screen needs one of lobby, settings, win, lose, reward, chest, rate, wheel, "
                    "shop, dialog");
            }
        } else if (a == "--store-url") {
            if (!value(cl.storeUrl) || !IsStoreAddress(cl.storeUrl)) {
                return fail("--store-url needs an http://, https:// or market:// address without spaces");
            }
        } else if (a == "--window-size") {
            if (!value(v) || !ParseSize(v, cl.windowWidth, cl.windowHeight)) {
                return fail("--window-size needs WIDTHxHEIGHT, each from 64 to 8192 (e.g. 540x960)");
            }
        } else if (a == "--view-level") {
            if (!value(v) || !ParseNumber(v, cl.viewLevel) || cl.viewLevel < 1) {
                return fail("--view-level needs a level number, 1 or more");
            }
        } else if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--matches") {
            if (!value(v) || !ParseNumber(v, cl.matches) || cl.matches < 1) {
                return fail("--matches needs a whole number of matches, 1 or more");
            }
            // matches starts at 3, so its value alone cannot tell whether the flag was used; the
            // checks after the loop need to know that.
            cl.matchesGiven = true;
        } else if (a == "--balance") {
            cl.balance = true;
        } else if (a == "--report") {
            if (!value(cl.report) || cl.report.empty()) {
                return fail("--report needs a file name");
            }
            cl.reportGiven = true;
        } else if (a == "--record") {
            if (!value(cl.record) || cl.record.empty()) {
                return fail("--record needs a file name");
            }
        } else if (a == "--replay") {
            if (!value(cl.replay) || cl.replay.empty()) {
                return fail("--replay needs a file name");
            }
        } else if (a == "--ads-settings") {
            if (!value(cl.adsSettings) || cl.adsSettings.empty()) {
                return fail("--ads-settings needs a file name");
            }
        } else if (a == "--ads-offline") {
            cl.adsOffline = true;
        } else if (a == "--ads-no-fill") {
            cl.adsNoFill = true;
        } else if (a == "--ads-no-video") {
            cl.adsNoVideo = true;
        } else if (a == "--ads-auto-close" || a == "--no-ads-auto-close") {
            // Either flag sets the optional, and the last one given wins. With neither it stays
            // empty, which is distinct from false.
            cl.adsAutoClose = a == "--ads-auto-close";
        } else {
            return fail("unknown option: " + a);
        }
    }
    if (!cl.autoplay && (cl.matchesGiven || cl.balance || !cl.record.empty())) {
        // Names one flag when several lack --autoplay, in the order balance, matches, record:
        // "--matches 5 --balance" reports --balance.
        return fail(std::string(cl.balance        ? "--balance"
                                : cl.matchesGiven ? "--matches"
                                                  : "--record") +
                    " needs --autoplay");
    }
    if (!cl.balance && cl.reportGiven) {
        return fail("--report needs --balance");
    }
    if (cl.balance && !cl.record.empty()) {
        return fail("--record cannot be used with --balance (the report chooses levels and modes itself)");
    }
    if (!cl.replay.empty()) {
        // This also keeps --record and --replay apart: a record without --autoplay has been
        // refused above, and one with it is refused here.
        if (cl.autoplay) {
            return fail("--replay plays a recorded run; it cannot be used with --autoplay");
        }
        // The test asks whether a seed was given, not for its value, so --seed 0 is refused too.
        if (cl.seed || cl.fixedFrameTime) {
            return fail("--replay takes its seed and frame time from the file; drop --seed and --frame-time");
        }
    }
    if ((cl.autoplay || !cl.replay.empty()) && cl.tapPlayAt) {
        return fail("--tap-play-at cannot be used with --autoplay or --replay (the bot taps play)");
    }
    if ((!cl.record.empty() || !cl.replay.empty()) && !cl.dataDir.empty()) {
        return fail("--record and --replay start from a fresh save kept in memory; drop --data-dir");
    }
    if (cl.viewLevel > 0 && (cl.autoplay || !cl.replay.empty())) {
        return fail("--view-level cannot be used with --autoplay or --replay");
    }
    if (!cl.screenshot.empty() && cl.headless) {
        return fail("--screenshot needs a window; it cannot be used with --headless (run under xvfb-run "
                    "for a screenshot without a display)");
    }
    // Without a frame count there is no set last frame to save. frames starts at 0, so leaving the
    // flag out and passing --frames 0 both end here.
    if (!cl.screenshot.empty() && cl.frames <= 0) {
        return fail("--screenshot needs --frames N");
    }
    return cl;
}
