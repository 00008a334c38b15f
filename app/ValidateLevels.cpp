/*
 * Loads the level files of a folder one by one, gathers the issues of each in a list and turns the
 * totals into an exit code. The data checks need only the parsed level, while the navigation
 * checks need a mesh built from it and made active in a world. A file that can't be read or meshed
 * gets an error in the same list, so the run goes on to the next file.
 */
#include "app/ValidateLevels.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "game/content/LevelScenes.h"
#include "game/content/LevelValidator.h"

#include <cstdio>
#include <filesystem>
#include <memory>

using engine::Format;
using engine::Log;

int RunValidateLevels() {
    return RunValidateLevels(engine::ContentPath("levels"));
}

int RunValidateLevels(const std::string& folder) {
    // The navigation queries work on the world's active mesh.
    std::unique_ptr<engine::World> ownWorld;
    // Makes a world only if the caller has none; the temporary one lives until this function
    // returns.
    if (!engine::World::Exists()) {
        ownWorld = std::make_unique<engine::World>();
    }
    const LevelScenes::LevelFiles found = LevelScenes::FindLevelFiles(folder);
    const std::vector<std::string>& files = found.paths;
    if (files.empty()) {
        Log::Error(Format("No level files (*.level) in {0}", folder));
        return 1;
    }
    // Gaps and repeated numbers shift what a save's level number means: errors.
    for (const std::string& problem : found.problems) {
        Log::Error(problem);
    }
    // Numbering problems count as errors but belong to no level, so the summary can read 0 with
    // errors, 1 errors, and the exit code is still 1.
    int errors = static_cast<int>(found.problems.size());
    int warnings = 0;
    int failedLevels = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = std::filesystem::path(files[i]).filename().string();
        auto level = LevelScenes::LoadLevelFile(files[i]);
        std::vector<LevelIssue> issues;
        if (!level) {
            issues.push_back({LevelIssue::Severity::Error, level.error().reason});
        } else {
            issues = LevelValidator::CheckData(*level);
            auto mesh = LevelScenes::BuildNavMesh(*level);
            if (!mesh) {
                issues.push_back({LevelIssue::Severity::Error, "no navigation mesh: " + mesh.error().reason});
            } else {
                engine::NavMesh::SetActive(*mesh);
                auto nav = LevelValidator::CheckNavigation(*level);
                issues.insert(issues.end(), nav.begin(), nav.end());
                // Takes the mesh out of use before the next level, whose own mesh may fail to
                // build.
                engine::NavMesh::SetActive(nullptr);
            }
        }
        const int levelErrors = LevelValidator::ErrorCount(issues);
        // Whatever isn't an error counts as a warning: 5 issues with 2 errors give 3 warnings.
        const int levelWarnings = static_cast<int>(issues.size()) - levelErrors;
        errors += levelErrors;
        warnings += levelWarnings;
        failedLevels += levelErrors > 0 ? 1 : 0;
        if (level) {
            std::printf(
                "level %zu  %s  \"%s\": %s (%d hiders, %d seekers, %zu pickups, %zu puddles, %zu holes)\n",
                i + 1, name.c_str(), level->name.c_str(),
                levelErrors ? Format("{0} error(s)", levelErrors).c_str() : "ok", level->hiderAmount,
                level->seekerAmount, level->collectiblePositions.size(), level->puddles.size(),
                level->holes.size());
        } else {
            std::printf("level %zu  %s: unreadable\n", i + 1, name.c_str());
        }
        // Redirected output may be buffered, so the level's line is pushed out before its issues
        // are logged.
        std::fflush(stdout);
        for (const LevelIssue& issue : issues) {
            if (issue.severity == LevelIssue::Severity::Error) {
                Log::Error(issue.message);
            } else {
                Log::Warning(issue.message);
            }
        }
    }
    std::printf("%zu levels checked: %d with errors, %d errors, %d warnings\n", files.size(), failedLevels,
                errors, warnings);
    return errors == 0 ? 0 : 1;
}
