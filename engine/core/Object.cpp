/*
 * Gives each object a slot and a generation in one process-wide table and turns ids back into
 * pointers through it. The constructor claims a slot, the destructor frees it for reuse, and
 * Resolve accepts an id only while its generation matches the slot's. Destroy and DestroyImmediate
 * hand the removal to the current world and do nothing when there is none.
 */
#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Timers.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};
struct Registry {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used
    std::vector<uint32_t> freeList;
};
Registry& Reg() {
    static Registry r;
    return r;
}
} // namespace

Object::Object() {
    Registry& r = Reg();
    uint32_t index = 0;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    Slot& slot = r.slots[index];
    slot.object = this;
    // Reusing a slot changes its generation, so old ids stop matching: the first object gets {1,
    // 1}; if it dies, the next gets {1, 2} and {1, 1} resolves to nullptr. A wrap-around skips 0,
    // which Resolve rejects.
    if (++slot.generation == 0) {
        slot.generation = 1;
    }
    id = {index, slot.generation};
}

Object::~Object() {
    Registry& r = Reg();
    if (id.index < r.slots.size() && r.slots[id.index].object == this) {
        // The generation stays as it is; until the slot is reused, the null pointer is what makes
        // the old id read as missing.
        r.slots[id.index].object = nullptr;
        r.freeList.push_back(id.index);
    }
}

Object* Object::Resolve(InstanceId target) {
    const Registry& r = Reg();
    if (target.generation == 0 || target.index >= r.slots.size()) {
        return nullptr;
    }
    const Slot& slot = r.slots[target.index];
    return slot.generation == target.generation ? slot.object : nullptr;
}

void DeadHandleDereferenced(const char* mangledTypeName) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangledTypeName, nullptr, nullptr, &status), &std::free);
    const std::string type = status == 0 && readable ? readable.get() : mangledTypeName;
    const std::string line = "A handle to a destroyed " + type + " was dereferenced";
    Log::Error(line); // errors always reach the console
    std::fflush(stderr);
    std::abort();
}

void Object::Destroy(Object* object, float delay) {
    if (!object || !World::Exists()) {
        return;
    }
    if (delay > 0.0f) {
        // The timer keeps the id, not the pointer, as the object may be gone before it fires.
        const InstanceId target = object->instanceId();
        Timers::Once(delay, Clock::Game, [target] {
            if (Object* o = Resolve(target); o && World::Exists()) {
                World::Current().QueueDestroy(o);
            }
        });
        return;
    }
    World::Current().QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    if (object && World::Exists()) {
        World::Current().DestroyNow(object);
    }
}

} // namespace engine
