/*
 * Reuses copies of templates: a spawn takes an idle copy from the template's queue or instantiates
 * a new one, and a despawn switches the copy off and queues it again. The static functions look
 * the pool up by path in a service of the current world, and the pool itself does the queue work.
 * Copies point back to their pool weakly, so one that outlives its pool is destroyed on despawn
 * instead of queued.
 */
#include "game/flow/SimplePool.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <unordered_map>

namespace {

/// One world's pools by template path.
struct SimplePools {
    // The map is the only lasting owner of a pool, so erasing an entry expires the weak pointers
    // held by its copies.
    std::unordered_map<std::string, std::shared_ptr<SimplePool::Pool>> pools;
};

SimplePool::Pool* FindPool(const std::string& templatePath) {
    SimplePools* state = engine::World::Current().FindService<SimplePools>();
    if (!state) {
        return nullptr;
    }
    auto it = state->pools.find(templatePath);
    return it == state->pools.end() ? nullptr : it->second.get();
}

} // namespace

SimplePool::Pool::Pool(std::string prefab, int initialQuantity) : prefab(std::move(prefab)) {
    inactive.reserve(static_cast<size_t>(initialQuantity > 0 ? initialQuantity : 0));
}

engine::GameObject* SimplePool::Pool::Spawn(engine::Vector3 pos, engine::Quaternion rot, bool isActive) {
    engine::GameObject* obj = nullptr;
    // Taken slots stay in the vector behind `head`, still referring to copies now in use, so every
    // walk of the queue must start at `head`.
    while (!obj && head < inactive.size()) {
        obj = inactive[head++].get();
    }
    // With the last slot taken, the vector is emptied but keeps its capacity, and `head` returns
    // to 0.
    if (head == inactive.size()) {
        inactive.clear();
        head = 0;
    }
    if (obj) {
        if (auto* member = obj->GetComponent<PoolMember>()) {
            member->queued = false;
        }
    } else {
        obj = engine::World::Current().Instantiate(prefab);
        if (!obj) {
            return nullptr;
        }
        obj->AddComponent<PoolMember>()->myPool = self;
    }
    obj->transform()->SetPosition(pos);
    obj->transform()->SetRotation(rot);
    obj->SetActive(isActive);
    return obj;
}

void SimplePool::Pool::Despawn(engine::GameObject* obj) {
    if (!obj) {
        return;
    }
    obj->SetActive(false);
    auto* member = obj->GetComponent<PoolMember>();
    // Queuing a copy twice would hand the same object to two callers; Spawn lowers the flag when
    // the copy leaves.
    if (!member || member->queued) {
        return;
    }
    // Drops the used front only once it is at least half the vector: with 6 slots and `head` at 3,
    // three are erased and three move down. Smaller fronts wait, which keeps the moving cheap.
    if (head > 0 && head * 2 >= inactive.size()) {
        inactive.erase(inactive.begin(), inactive.begin() + static_cast<std::ptrdiff_t>(head));
        head = 0;
    }
    member->queued = true;
    inactive.emplace_back(obj);
}

void SimplePool::Pool::Clear() {
    for (size_t i = head; i < inactive.size(); ++i) {
        engine::Object::Destroy(inactive[i].get());
    }
    inactive.clear();
    head = 0;
}

int SimplePool::Pool::StackCount() const {
    int count = 0;
    for (size_t i = head; i < inactive.size(); ++i) {
        if (inactive[i]) {
            ++count;
        }
    }
    return count;
}

void SimplePool::Init(const std::string& templatePath, int qty) {
    engine::World& world = engine::World::Current();
    SimplePools& state = world.Service<SimplePools>();
    if (!world.HasTemplate(templatePath) || state.pools.contains(templatePath)) {
        return;
    }
    auto pool = std::make_shared<Pool>(templatePath, qty);
    // A pool needs a weak pointer to itself to stamp on the copies it makes, and it can be set
    // only once the shared pointer exists.
    pool->self = pool;
    state.pools.emplace(templatePath, std::move(pool));
}

void SimplePool::Prewarm(const std::string& templatePath, int count) {
    Init(templatePath, count);
    Pool* pool = FindPool(templatePath);
    if (!pool) {
        return;
    }
    // The queue keeps handed-out slots at its front until they are half of it,
    // so it holds fewer than twice its copies.
    pool->inactive.reserve(2 * static_cast<size_t>(std::max(count, pool->StackCount())));
    // New copies enter through Despawn, which deactivates and queues them. With `count` 4 and one
    // already idle, three are made.
    for (int idle = pool->StackCount(); idle < count; ++idle) {
        engine::GameObject* copy = engine::World::Current().Instantiate(pool->prefab);
        if (!copy) {
            return;
        }
        copy->AddComponent<PoolMember>()->myPool = pool->self;
        pool->Despawn(copy);
    }
}

engine::GameObject* SimplePool::Spawn(const std::string& templatePath, engine::Vector3 pos,
                                      engine::Quaternion rot, bool isActive) {
    Init(templatePath, DEFAULT_POOL_SIZE);
    Pool* pool = FindPool(templatePath);
    if (!pool) {
        engine::Log::Error(engine::Format("The template '{0}' could not be found", templatePath));
        return nullptr;
    }
    return pool->Spawn(pos, rot, isActive);
}

engine::GameObject* SimplePool::Spawn(const std::string& templatePath) {
    return Spawn(templatePath, engine::Vector3(), engine::Quaternion::identity(), true);
}

void SimplePool::Despawn(engine::GameObject* obj) {
    if (!obj) {
        return;
    }
    auto* member = obj->GetComponent<PoolMember>();
    // The lock fails when the pool has been erased, and such a copy is destroyed like one no pool
    // made.
    std::shared_ptr<Pool> pool = member ? member->myPool.lock() : nullptr;
    if (!pool) {
        engine::Object::Destroy(obj);
        return;
    }
    pool->Despawn(obj);
}

int SimplePool::GetStackCount(const std::string& templatePath) {
    const Pool* pool = FindPool(templatePath);
    return pool ? pool->StackCount() : 0;
}

void SimplePool::ClearAllPoolType(const std::string& templatePath) {
    if (templatePath.empty()) {
        return;
    }
    SimplePools* state = engine::World::Current().FindService<SimplePools>();
    if (!state) {
        engine::Log::Info("pool null");
        return;
    }
    auto it = state->pools.find(templatePath);
    if (it == state->pools.end()) {
        engine::Log::Info("not ct,eturn");
        return;
    }
    // Idle copies must be destroyed before the entry goes, as the queue is what finds them. Copies
    // in use are left alone until they are despawned.
    it->second->Clear();
    state->pools.erase(it);
}

void SimplePool::ClearPool() {
    if (SimplePools* state = engine::World::Current().FindService<SimplePools>()) {
        state->pools.clear();
    }
}
