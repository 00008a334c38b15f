#pragma once
// hideandseek --validate-levels: checks every level file of the content
// folder (format, spawn points and roles, teleport pairs, pickups, colours,
// navigation mesh reach), prints a line per level and a summary, and returns
// the process exit code: 0 when every level is sound, 1 otherwise.
#include <string>

int RunValidateLevels();
int RunValidateLevels(const std::string& folder);
