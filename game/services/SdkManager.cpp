/*
 * Keeps the ad services by kind and hands out the SDK's settings. Registration picks a slot by
 * ServiceType, then casts the service to that slot's interface. The slots belong to one world's
 * registry, while the client key and sandbox flag are static and shared by every registry.
 */
#include "game/services/SdkManager.h"

#include "engine/core/World.h"

namespace BriskoTeam::Sdk::Services::Manager {

using Interfaces::ServiceType;

SdkManager& SdkManager::Instance() {
    if (!engine::World::Exists()) {
        // Lives until the program ends, so callers with no world share one registry.
        static SdkManager outsideAnyWorld;
        return outsideAnyWorld;
    }
    return engine::World::Current().Service<SdkManager>();
}

void SdkManager::Init(const std::string& _clientKey, bool _isSandbox) {
    // Init("a", true) followed by Init("", false) keeps the key "a" and turns the sandbox off.
    if (!_clientKey.empty()) {
        clientKey = _clientKey;
    }
    isSandbox = _isSandbox;
}

std::string SdkManager::GetServerUrl() const {
    return isSandbox ? SdkManagerConstants::SANDBOX_SERVER : SdkManagerConstants::PRODUCTION_SERVER;
}

namespace {
template <typename Slot>
void Fill(Slot*& slot, Interfaces::IVarnService* service) {
    // A service of the wrong type casts to null, which leaves the slot open for a later
    // registration.
    if (!slot) {
        slot = dynamic_cast<Slot*>(service);
    }
}
template <typename Slot>
void Empty(Slot*& slot, Interfaces::IVarnService* service) {
    // Compares after the cast, as interface pointers. A service that was refused because the slot
    // was taken cannot empty it.
    if (slot && slot == dynamic_cast<Slot*>(service)) {
        slot = nullptr;
    }
}
} // namespace

void SdkManager::RegisterService(ServiceType serviceType, Interfaces::IVarnService* service) {
    if (!service) {
        return;
    }
    switch (serviceType) {
    case ServiceType::ADVERTISEMENT:
        Fill(AdsManager, service);
        break;
    case ServiceType::BUBBLE_ADVERTISEMENT:
        Fill(BubbleAdManager, service);
        break;
    case ServiceType::MORE_GAME:
        Fill(MoreGamesManager, service);
        break;
    default:
        break;
    }
}

void SdkManager::UnregisterService(ServiceType serviceType, Interfaces::IVarnService* service) {
    if (!service) {
        return;
    }
    switch (serviceType) {
    case ServiceType::ADVERTISEMENT:
        Empty(AdsManager, service);
        break;
    case ServiceType::BUBBLE_ADVERTISEMENT:
        Empty(BubbleAdManager, service);
        break;
    case ServiceType::MORE_GAME:
        Empty(MoreGamesManager, service);
        break;
    default:
        break;
    }
}

} // namespace BriskoTeam::Sdk::Services::Manager
