/*
 * Finds the content folder, builds paths under it and reads whole files.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace {
std::string& Override() {
    static std::string dir;
    return dir;
}
} // namespace

const std::string& ContentDir() {
    if (!Override().empty()) {
        return Override();
    }
    // Evaluated once, at the first call without an override; later changes of the environment
    // variable go unnoticed. A variable that is set but empty counts as unset.
    static const std::string fromEnv = [] {
        const char* env = std::getenv("HS_CONTENT_DIR");
        return std::string(env && *env ? env : HS_DEFAULT_CONTENT_DIR);
    }();
    return fromEnv;
}

void SetContentDir(std::string dir) {
    Override() = std::move(dir);
}

std::string ContentPath(const std::string& relative) {
    return ContentDir() + "/" + relative;
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) {
            *error = path + ": cannot open the file";
        }
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file inserts no characters here and gives an empty string, not nullopt.
    text << in.rdbuf();
    return std::move(text).str();
}

} // namespace engine
