#pragma once
// The per-world service that owns and advances every top-level tween, once a
// frame in FramePhase::Timed. Reached through World::Service<TweenRunner>().
#include <memory>
#include <vector>

namespace engine {

class GameObject;
namespace detail {
class TweenCore;
}

class TweenRunner {
public:
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    /// The current world's runner, made on first use; nullptr (and an error) without a world.
    static TweenRunner* Current();

    void Add(std::shared_ptr<detail::TweenCore> tween);
    /// Advances every playing tween by this frame's scaled (or unscaled) time.
    void Update();

    /// Top-level tweens alive (sequences count once).
    int ActiveCount() const;
    int KillTarget(const GameObject* target, bool complete);
    bool IsTweening(const GameObject* target) const;
    void KillAll(bool complete);

private:
    std::vector<std::shared_ptr<detail::TweenCore>> tweens;
    int systemId = 0;
};

} // namespace engine
