// A run's teardown: the store closes after the world's objects, so what objects save
// while they are destroyed at shutdown is on disk afterwards.
#include "app/GameSession.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
class SavesOnDestroy : public engine::Component {
protected:
    void OnDestroy() override { engine::PlayerPrefs::SetInt("SavedAtShutdown", 42); }
};
} // namespace

TEST(GameSession, AValueSavedWhileTheWorldIsTornDownIsInTheStoreAfterwards) {
    const std::filesystem::path dir = std::filesystem::path(HS_TEST_BINARY_DIR) / "session-teardown";
    std::filesystem::remove_all(dir);
    {
        GameSession session;
        session.CreateWorld();
        session.OpenStore(dir.string());
        ASSERT_TRUE(engine::PlayerPrefs::Store().isPersistent());
        engine::GameObject::Create("Saver")->AddComponent<SavesOnDestroy>();
    }
    // The save is taken by one process at a time: opening it again works only once the session closed it.
    const auto reopened = engine::KeyValueStore::Open((dir / "save.db").string());
    ASSERT_TRUE(reopened.error.empty()) << reopened.error;
    EXPECT_EQ(reopened.store->GetInt("SavedAtShutdown", -1), 42);
    std::filesystem::remove_all(dir);
}
