#pragma once
// The engine log: info, warning and error lines with fixed texts. Every line
// goes to each registered sink; by default a sink writes to stderr. Safe to call
// from worker threads. Tests read what was logged through LogCapture.
#include "engine/core/Format.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    /// Lines below this level are not written to stderr (sinks still see all).
    static void SetConsoleLevel(LogLevel level);
    static LogLevel ConsoleLevel();

    /// Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    /// Number of error lines written since start (or since ResetCounts).
    static int ErrorCount();
    static int WarningCount();
    static void ResetCounts();
};

/// Records every log line while it lives (RAII). Optionally keeps the lines
/// off the console so expected errors don't clutter test output.
class LogCapture {
public:
    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    /// Lines of one level only.
    std::vector<std::string> Messages(LogLevel level) const;
    /// True when some line of that level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { entries.clear(); }

private:
    std::vector<LogEntry> entries;
    int sinkId;
    LogLevel previousConsole;
    bool silenced;
};

} // namespace engine
