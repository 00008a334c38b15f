#pragma once
// The device id the attribution SDK reports (the ad network's user id). A
// phone build binds the attribution SDK; on desktop it is an install id: a
// random UUID made on first use and kept in the store, so it stays the same
// between runs on one save and says nothing about the machine. It is an id:
// never logged.
#include <memory>
#include <string>

namespace sdk::device {

class IDeviceId {
public:
    virtual ~IDeviceId() = default;
    virtual std::string Get() = 0;
};

/// A random install id kept under `kStoreKey` in the current world's store.
class StoredDeviceId : public IDeviceId {
public:
    static constexpr const char* kStoreKey = "sdk_install_id";
    std::string Get() override;
    /// A random version-4 UUID ("8-4-4-4-12" lower-case hex digits).
    static std::string NewId();
    static bool IsValidId(const std::string& id);
};

/// The current world's device id source (a StoredDeviceId unless installed).
class DeviceId {
public:
    static std::string Get();
    static void Install(std::shared_ptr<IDeviceId> source);
};

} // namespace sdk::device
