#pragma once
// Runs a shell command and collects what it prints (stdout and stderr) and
// its exit code, for the tests that run the game's executable.
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testutil {

struct CommandRun {
    int exitCode = -1; // -1 when the command did not exit normally
    std::string output;
};

/// Runs `command` with its stderr folded into its stdout.
inline CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) {
        run.output += buffer;
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace testutil
