#pragma once
// Stand-in for SoundManager, awaiting its own issue: the single instance is
// made on first use and kept across scene loads; it records what it was asked.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <string>
#include <vector>

class SoundManager : public engine::Component {
public:
    static SoundManager* Instance() {
        if (!instance) {
            engine::GameObject* holder = engine::GameObject::Create("SoundManager");
            engine::World::Current().DontDestroyOnLoad(holder);
            instance = holder->AddComponent<SoundManager>();
        }
        return instance.get();
    }
    void StopFootStep() { calls.emplace_back("StopFootStep"); }
    void PlaySoundRevive() { calls.emplace_back("PlaySoundRevive"); }

    std::vector<std::string> calls;

private:
    static inline engine::Ref<SoundManager> instance;
};
