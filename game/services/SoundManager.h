#pragma once
// Stand-in for SoundManager, awaiting its own issue: the single instance is
// made on first use from the "SoundManager" template and kept across scene
// loads; it records what it was asked. Until the real sound manager brings its
// resource, a world without that template is given a built-in one that makes
// an empty holder.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Vector.h"
#include "game/flow/Singleton.h"

#include <string>
#include <vector>

class SoundManager : public Singleton<SoundManager> {
public:
    static constexpr SingletonAttribute kSingleton{"SoundManager", true};

    static SoundManager* Instance() {
        if (Instantiated()) {
            return Singleton<SoundManager>::Instance();
        }
        engine::World& world = engine::World::Current();
        const std::string path(kSingleton.Name);
        if (!world.HasTemplate(path)) {
            world.RegisterTemplate(path, [] {
                engine::GameObject* holder = engine::GameObject::Create("SoundManager");
                holder->AddComponent<SoundManager>();
                return holder;
            });
        }
        return Singleton<SoundManager>::Instance();
    }
    void StopFootStep() {
        isPlayFootStep = false;
        calls.emplace_back("StopFootStep");
    }
    /// Starts the footstep loop; nothing while it already plays (the player's
    /// mover asks every step it moves).
    void PlayFootStep() {
        if (isPlayFootStep) {
            return;
        }
        isPlayFootStep = true;
        calls.emplace_back("PlayFootStep");
    }
    /// The bite where a seeker catches.
    void PlaySoundBite(engine::Vector3 position) {
        (void)position;
        calls.emplace_back("PlaySoundBite");
    }
    void PlaySoundRevive() { calls.emplace_back("PlaySoundRevive"); }

    bool isPlayFootStep = false;
    std::vector<std::string> calls;
};
