#pragma once
// Idle copies of effect objects, by template path, handed out again so small
// effects are never destroyed between levels. Every copy a pool makes carries
// a PoolMember naming its pool; Despawn deactivates such a copy and queues it,
// anything else is destroyed. Queues hand out the longest-idle copy first and
// skip copies destroyed by something else. The API is static; the pools
// belong to the current world (a world service), so each world has its own.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <memory>
#include <string>
#include <vector>

class SimplePool {
public:
    static constexpr int DEFAULT_POOL_SIZE = 3;

    class Pool {
    public:
        /// `prefab`: the template path; `initialQuantity`: queue capacity reserved.
        Pool(std::string prefab, int initialQuantity);

        /// The longest-idle live copy, or a new one made from the template
        /// (nullptr when the template makes nothing); placed at `pos`/`rot`,
        /// then given the active state `isActive`.
        engine::GameObject* Spawn(engine::Vector3 pos, engine::Quaternion rot, bool isActive);
        /// Deactivates a copy of this pool and queues it; a copy already queued stays queued once.
        void Despawn(engine::GameObject* obj);
        /// Destroys every queued copy and empties the queue.
        void Clear();
        /// Queued copies that still exist.
        int StackCount() const;
        const std::string& Prefab() const { return prefab; }

    private:
        std::string prefab;
        // A queue over a vector: `head` is the next to hand out; the storage
        // is kept so steady spawning and despawning allocates nothing.
        std::vector<engine::Ref<engine::GameObject>> inactive;
        size_t head = 0;
        std::weak_ptr<Pool> self;
        friend class SimplePool;
    };

    /// Marks a copy made by a pool; `myPool` is empty once that pool is forgotten.
    class PoolMember : public engine::Component {
    public:
        std::weak_ptr<Pool> myPool;
        /// The copy is in its pool's queue.
        bool queued = false;
    };

    /// Makes a pool of `qty` for a registered template not yet pooled.
    static void Init(const std::string& templatePath, int qty);
    /// Makes copies until the template's pool holds `count` idle ones, so as
    /// many spawns at once allocate nothing (a level start sizes its pools).
    static void Prewarm(const std::string& templatePath, int count);
    /// A copy of the template from its pool (made on first use); nullptr and
    /// an error line when no template is registered under the path.
    static engine::GameObject* Spawn(const std::string& templatePath, engine::Vector3 pos,
                                     engine::Quaternion rot, bool isActive);
    /// At the origin, unrotated, active.
    static engine::GameObject* Spawn(const std::string& templatePath);
    /// The spawned copy's component T (nullptr when it has none).
    template <typename T>
    static T* Spawn(const std::string& templatePath, engine::Vector3 pos, engine::Quaternion rot,
                    bool isActive = true) {
        engine::GameObject* obj = Spawn(templatePath, pos, rot, isActive);
        return obj ? obj->GetComponent<T>() : nullptr;
    }
    /// Back to its pool when a pool made it; otherwise (or when its pool is
    /// forgotten) destroyed. Nothing for none.
    static void Despawn(engine::GameObject* obj);
    /// Idle copies of the template; 0 when it has no pool.
    static int GetStackCount(const std::string& templatePath);
    /// Destroys the template's idle copies and forgets its pool.
    static void ClearAllPoolType(const std::string& templatePath);
    /// Forgets every pool; no copy is destroyed.
    static void ClearPool();
};
