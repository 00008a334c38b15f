/*
 * Answers whether the internet counts as reachable, from a fixed value or from the machine's
 * interfaces. Internet::IsReachable goes through Current, which uses the source installed in the
 * current world and otherwise one shared online object. Queries therefore work with no world,
 * while Install goes straight to the current one.
 */
#include "sdk/net/InternetReachability.h"

#include "engine/core/World.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace sdk::net {

namespace {
struct InstalledReachability {
    std::shared_ptr<IInternetReachability> reachability;
};

FixedReachability& AlwaysOnline() {
    static FixedReachability online(true);
    return online;
}
} // namespace

bool InterfaceReachability::IsReachable() const {
    const auto now = std::chrono::steady_clock::now();
    // The flag keeps the first call from trusting an unset time. After a read at 10.0 s, a call at
    // 10.9 s reuses the answer and one at 11.0 s reads again.
    if (known && now - checkedAt < std::chrono::seconds(1)) {
        return reachable;
    }
    // Recorded before the read, so a failed read also counts as offline for the next second.
    known = true;
    checkedAt = now;
    reachable = false;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    for (const ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
        const bool up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        const bool loopback = a->ifa_flags & IFF_LOOPBACK;
        // An entry may carry no address at all, so the pointer is tested before its family.
        const bool addressed =
            a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
        reachable = up && !loopback && addressed;
    }
    freeifaddrs(list);
    return reachable;
}

std::shared_ptr<IInternetReachability> MakeReachability(InternetMode mode) {
    switch (mode) {
    case InternetMode::Offline:
        return std::make_shared<FixedReachability>(false);
    case InternetMode::System:
        return std::make_shared<InterfaceReachability>();
    case InternetMode::Online:
        break;
    }
    return std::make_shared<FixedReachability>(true);
}

IInternetReachability& Internet::Current() {
    if (!engine::World::Exists()) {
        return AlwaysOnline();
    }
    const InstalledReachability* installed = engine::World::Current().FindService<InstalledReachability>();
    return installed && installed->reachability ? *installed->reachability : AlwaysOnline();
}

bool Internet::IsReachable() {
    return Current().IsReachable();
}

void Internet::Install(std::shared_ptr<IInternetReachability> reachability) {
    engine::World::Current().Service<InstalledReachability>().reachability = std::move(reachability);
}

} // namespace sdk::net
