#pragma once
// Where the game's content (levels, tables, fonts, sounds, sprites) lives.
// Order: SetContentDir (the command line), the HS_CONTENT_DIR environment
// variable, the folder the build was configured with.
#include <optional>
#include <string>

namespace engine {

const std::string& ContentDir();
void SetContentDir(std::string dir);
/// ContentDir() + "/" + relative.
std::string ContentPath(const std::string& relative);
/// The whole file as bytes; nothing (and "<path>: cannot open the file" in *error) when it can't be read.
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error = nullptr);

} // namespace engine
