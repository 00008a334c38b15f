/*
 * Gives the current world's device id, kept in the store as a random UUID. DeviceId::Get asks a
 * source held as a world service; that source reads the stored text, checks its shape, and writes
 * a fresh id when the check fails. Install swaps the source for the current world only, and null
 * brings the stored one back.
 */
#include "sdk/device/DeviceId.h"

#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"

#include <cstdio>
#include <random>

namespace sdk::device {

namespace {
struct InstalledDeviceId {
    std::shared_ptr<IDeviceId> source = std::make_shared<StoredDeviceId>();
};
} // namespace

std::string StoredDeviceId::NewId() {
    // Not the game's random stream: drawing an id must not change a seeded run.
    std::random_device device;
    // Drawn as unsigned because the standard distribution does not support character types; the
    // range keeps the narrowing cast exact.
    std::uniform_int_distribution<unsigned> byte(0, 255);
    unsigned char b[16];
    for (unsigned char& v : b) {
        v = static_cast<unsigned char>(byte(device));
    }
    // Keeps the low four bits: 0xAB becomes 0x4B, so the third group starts with 4.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

bool StoredDeviceId::IsValidId(const std::string& id) {
    if (id.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Upper-case digits are refused, so an id in capitals is replaced on the next Get.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string StoredDeviceId::Get() {
    std::string id = engine::PlayerPrefs::GetString(kStoreKey);
    if (!IsValidId(id)) {
        // First run, or a damaged value: a new install id.
        id = NewId();
        engine::PlayerPrefs::SetString(kStoreKey, id);
    }
    return id;
}

std::string DeviceId::Get() {
    return engine::World::Current().Service<InstalledDeviceId>().source->Get();
}

void DeviceId::Install(std::shared_ptr<IDeviceId> source) {
    engine::World::Current().Service<InstalledDeviceId>().source =
        source ? std::move(source) : std::make_shared<StoredDeviceId>();
}

} // namespace sdk::device
