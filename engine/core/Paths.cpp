#include "engine/core/Paths.h"

#include <cstdlib>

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

} // namespace engine
