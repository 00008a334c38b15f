/*
 * Builds complete level texts by joining a JSON header to a map, with openings for extra keys,
 * legend entries, another map or other head counts. Tests quote line and column numbers from this
 * text, so changing its line breaks or spacing changes the messages they expect.
 */
#pragma once
// Small level texts for the content tests: a valid base and helpers that
// change one thing, so each case shows its fault.
#include <string>

namespace fixtures {

// Line 1 is "{", the map starts on line 14.
inline std::string Header(const std::string& extra = "", const std::string& legendExtra = "", int hiders = 2,
                          int seekers = 1) {
    // legendExtra goes inside the legend's braces and extra right after them, so non-empty ones
    // must begin with a comma to keep the JSON valid.
    return "{\n"
           "  \"name\": \"Fixture\",\n"
           "  \"timeToPlayHiderMode\": 25,\n"
           "  \"timeToPlaySeekerMode\": 35,\n"
           "  \"hiderAmount\": " +
           std::to_string(hiders) + ", \"seekerAmount\": " + std::to_string(seekers) +
           ",\n"
           "  \"palette\": {\"sand\": \"#E8D8B0\"},\n"
           "  \"theme\": {\"floor\": \"sand\", \"wall\": \"#8899AA\"},\n"
           "  \"characterProperty\": [{\"role\": \"Seeker\", \"speed\": 6, \"viewDistance\": 8}],\n"
           "  \"legend\": {\"#\": {\"kind\": \"wall\"}, \".\": {\"kind\": \"floor\"},\n"
           "             \"H\": {\"kind\": \"spawn\", \"role\": \"Hider\"}, \"S\": {\"kind\": \"spawn\", "
           "\"role\": \"Seeker\"},\n"
           "             \"g\": {\"kind\": \"pickup\", \"pickup\": \"Gold\"}" +
           legendExtra + "}" + extra +
           "\n"
           "}\n";
}

// Carries the "---" separator itself, so a map passed in its place must bring its own.
inline const char* kMap = "---\n"
                          "##########\n"
                          "#H......S#\n"
                          "#...g....#\n"
                          "#H.......#\n"
                          "##########\n";

inline std::string Level(const std::string& extra = "", const std::string& legendExtra = "",
                         const std::string& map = kMap, int hiders = 2, int seekers = 1) {
    return Header(extra, legendExtra, hiders, seekers) + map;
}

} // namespace fixtures
