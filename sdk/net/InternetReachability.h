#pragma once
// Whether the device can reach the internet now. A phone build binds the
// platform's reachability; on desktop either a fixed answer (a setting, so
// runs are reproducible) or the machine's network interfaces answer. The
// answer in use belongs to the current world (Internet::Install), online
// until told otherwise.
#include <chrono>
#include <memory>
#include <string_view>

namespace sdk::net {

class IInternetReachability {
public:
    virtual ~IInternetReachability() = default;
    virtual bool IsReachable() const = 0;
};

/// Always the same answer (the "online" and "offline" settings, tests).
class FixedReachability : public IInternetReachability {
public:
    explicit FixedReachability(bool reachable) : reachable(reachable) {}
    bool IsReachable() const override { return reachable; }
    void Set(bool value) { reachable = value; }

private:
    bool reachable;
};

/// Reachable while some network interface other than loopback is up and
/// running with an address. The interfaces are read at most once a second
/// (callers ask every frame).
class InterfaceReachability : public IInternetReachability {
public:
    bool IsReachable() const override;

private:
    mutable bool known = false;
    mutable bool reachable = false;
    mutable std::chrono::steady_clock::time_point checkedAt;
};

/// How the desktop build decides reachability.
enum class InternetMode { Online, Offline, System };

/// The implementation for a mode.
std::shared_ptr<IInternetReachability> MakeReachability(InternetMode mode);

/// The current world's reachability.
class Internet {
public:
    static bool IsReachable();
    /// Installs `reachability` for the current world (null: online again).
    static void Install(std::shared_ptr<IInternetReachability> reachability);
    static IInternetReachability& Current();
};

} // namespace sdk::net
