// The device id (an install id kept in the store) and the reachability answer.
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/device/DeviceId.h"
#include "sdk/net/InternetReachability.h"

#include <gtest/gtest.h>

using sdk::device::DeviceId;
using sdk::device::StoredDeviceId;

// Each later step rests on the world made here. The first Get creates the id, the second must
// return the same one, and the store must hold it under kStoreKey.
TEST(DeviceId, AnInstallIdIsMadeOnceKeptInTheStoreAndADamagedOneIsReplaced) {
    engine::World world;
    const std::string id = DeviceId::Get();
    EXPECT_TRUE(StoredDeviceId::IsValidId(id)) << id;
    EXPECT_EQ(DeviceId::Get(), id);
    EXPECT_EQ(engine::PlayerPrefs::GetString(StoredDeviceId::kStoreKey), id);
    EXPECT_NE(StoredDeviceId::NewId(), StoredDeviceId::NewId());
    // The last two values have the full 36 characters, so a length check alone would accept them.
    // One has letters that are not hex digits, the other has no dashes.
    for (const char* damaged :
         {"", "abc", "ZZZZZZZZ-0000-4000-8000-000000000000", "0123456789abcdef0123456789abcdef0123"}) {
        engine::PlayerPrefs::SetString(StoredDeviceId::kStoreKey, damaged);
        const std::string fresh = DeviceId::Get();
        EXPECT_TRUE(StoredDeviceId::IsValidId(fresh)) << damaged;
        // The replacement must be written back as well. If it were only returned, the damaged
        // value would stay in the store.
        EXPECT_EQ(engine::PlayerPrefs::GetString(StoredDeviceId::kStoreKey), fresh);
    }
}

TEST(Internet, EachWorldIsOnlineUntilToldOtherwise) {
    {
        // This world ends with the inner block, before the next one is made, so the offline answer
        // installed in it must not carry over.
        engine::World world;
        EXPECT_TRUE(sdk::net::Internet::IsReachable());
        sdk::net::Internet::Install(sdk::net::MakeReachability(sdk::net::InternetMode::Offline));
        EXPECT_FALSE(sdk::net::Internet::IsReachable());
    }
    engine::World next;
    EXPECT_TRUE(sdk::net::Internet::IsReachable());
    EXPECT_TRUE(sdk::net::MakeReachability(sdk::net::InternetMode::Online)->IsReachable());
}
