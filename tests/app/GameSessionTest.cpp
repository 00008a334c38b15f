// A run's teardown: the world goes before the store, so what objects save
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
        session.OpenStore(dir.string());
        ASSERT_TRUE(session.store() && session.store()->isPersistent());
        session.CreateWorld();
        engine::GameObject::Create("Saver")->AddComponent<SavesOnDestroy>();
    }
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("SavedAtShutdown")) << "the store was left bound";
    const auto reopened = engine::KeyValueStore::Open((dir / "save.db").string());
    EXPECT_EQ(reopened.store->GetInt("SavedAtShutdown", -1), 42);
    std::filesystem::remove_all(dir);
}
