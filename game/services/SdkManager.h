#pragma once
// The service SDK's registry: one slot per kind of ad service, filled by the
// first registration and emptied only by the service it holds. One registry
// per world (made on first use), so a finished world's services are never
// seen by the next. The client key and the server addresses are settings.
#include "game/services/SdkInterfaces.h"

#include <string>

namespace BriskoTeam::Sdk::Services::Manager {

/// The SDK server protocol's fixed texts.
struct SdkManagerConstants {
    static constexpr const char* HEADER_CLIENT_KEY = "X-Client-Key";
    static constexpr const char* HEADER_SECRET_KEY = "X-Secret-Key";
    static constexpr const char* HEADER_DEVICE_ID = "X-Device-Id";
    static constexpr const char* HEADER_DEVICE_OS = "X-Device-Os";
    static constexpr const char* HEADER_AUTH_TOKEN = "X-Auth-Token";
    static constexpr const char* HEADER_CONTENT_TYPE = "Content-Type";
    static constexpr const char* CONTENT_TYPE_JSON = "application/json";
    /// The server base addresses (settings; empty until configured).
    static inline std::string PRODUCTION_SERVER;
    static inline std::string SANDBOX_SERVER;
};

struct SdkReturnCode {
    static constexpr int SUCCESS = 0;
};

class SdkManager : public Interfaces::IServiceManager {
public:
    /// The current world's registry, made on first use.
    static SdkManager& Instance();

    /// Stores the client key unless it is empty; always stores the sandbox flag.
    static void Init(const std::string& _clientKey, bool _isSandbox);
    static bool IsSandbox() { return isSandbox; }
    static const std::string& ClientKey() { return clientKey; }
    /// The sandbox base address when the sandbox flag is set, else the production one.
    std::string GetServerUrl() const;

    void RegisterService(Interfaces::ServiceType serviceType, Interfaces::IVarnService* service) override;
    void UnregisterService(Interfaces::ServiceType serviceType, Interfaces::IVarnService* service) override;

    Interfaces::IAdsManager* AdsManager = nullptr;
    Interfaces::IMoreGamesManager* MoreGamesManager = nullptr;
    Interfaces::IBubbleAdManager* BubbleAdManager = nullptr;

private:
    static inline std::string clientKey;
    static inline bool isSandbox = true;
};

} // namespace BriskoTeam::Sdk::Services::Manager
