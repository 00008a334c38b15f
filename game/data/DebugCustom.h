#pragma once
// The game's debug-log entry points. The shipped game writes nothing through
// them; they exist so call sites can hand over diagnostics without cost.
class DebugCustom {
public:
    template <typename... Args>
    static void Log(const Args&...) {}
    template <typename... Args>
    static void LogError(const Args&...) {}
    template <typename... Args>
    static void LogColor(const Args&...) {}
};
