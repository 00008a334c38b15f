/*
 * Counts warnings and errors, prints lines at or above a threshold to stderr and hands every line
 * to the registered sinks. One process-wide state holds the counters, the threshold and the sinks,
 * and Write does its work under that state's lock. LogCapture is a sink for as long as it lives,
 * so the lines it recorded can be queried by level.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {
struct LogState {
    // Workers (scene preparation) may log too; a sink that logs again must not deadlock.
    std::recursive_mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    int errors = 0;
    int warnings = 0;
};
LogState& State() {
    static LogState state;
    return state;
}
const char* LevelTag(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}
} // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    const std::lock_guard lock(s.mutex);
    // Counted before the console test, so a line kept off stderr still raises its counter.
    if (level == LogLevel::Error) {
        ++s.errors;
    } else if (level == LogLevel::Warning) {
        ++s.warnings;
    }
    if (level >= s.consoleLevel) {
        // A string_view need not end in a null character, so its length goes in as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(message.size()),
                     message.data());
    }
    if (!s.sinks.empty()) {
        const LogEntry entry{level, std::string(message)};
        // Sinks run in id order, oldest first, with the lock held: other threads that log wait
        // until the last sink returns.
        for (auto& [id, sink] : s.sinks) {
            sink(entry);
        }
    }
}

void Log::SetConsoleLevel(LogLevel level) {
    State().consoleLevel = level;
}
LogLevel Log::ConsoleLevel() {
    return State().consoleLevel;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    const std::lock_guard lock(s.mutex);
    const int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    const std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}
int Log::ErrorCount() {
    return State().errors;
}
int Log::WarningCount() {
    return State().warnings;
}
void Log::ResetCounts() {
    State().errors = 0;
    State().warnings = 0;
}

LogCapture::LogCapture(bool silenceConsole) : previousConsole(Log::ConsoleLevel()), silenced(silenceConsole) {
    // The sink holds `this`, so the destructor has to remove it before `entries` goes away.
    sinkId = Log::AddSink([this](const LogEntry& e) { entries.push_back(e); });
    if (silenced) {
        // Higher than Error (2), so no level passes the `level >= consoleLevel` test in Write;
        // sinks still get the lines.
        Log::SetConsoleLevel(static_cast<LogLevel>(99));
    }
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId);
    if (silenced) {
        Log::SetConsoleLevel(previousConsole);
    }
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : entries) {
        if (e.level == level) {
            out.push_back(e.message);
        }
    }
    return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : entries) {
        if (e.level == level && e.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& e : entries) {
        n += e.level == level ? 1 : 0;
    }
    return n;
}

} // namespace engine
