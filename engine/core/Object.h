#pragma once
// Base of every scene object and component, and the weak handles that reach
// them. Each object has an id (slot index + generation); a Ref resolves the id
// again on every use, so a handle to a destroyed object reads as missing and
// can never reach freed memory.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

struct InstanceId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names a live object
    bool operator==(const InstanceId&) const = default;
    uint64_t Packed() const { return (static_cast<uint64_t>(generation) << 32) | index; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    InstanceId instanceId() const { return id; }
    /// A number unique to this object for the whole run (used as an owner key).
    uint64_t GetInstanceID() const { return id.Packed(); }
    const std::string& name() const { return objectName; }
    void SetName(std::string value) { objectName = std::move(value); }

    /// Destroys a game object or component at the end of this frame (or after
    /// `delay` seconds of game time). Destroying twice, or a missing object, is harmless.
    static void Destroy(Object* object, float delay = 0.0f);
    /// Destroys at once, running OnDisable and OnDestroy now.
    static void DestroyImmediate(Object* object);

    /// The live object with this id, or nullptr.
    static Object* Resolve(InstanceId id);

protected:
    std::string objectName;

private:
    InstanceId id;
};

/// Logs that a handle to a destroyed `T` was dereferenced, then aborts (every build).
[[noreturn]] void DeadHandleDereferenced(const char* mangledTypeName);

/// Weak handle to an Object-derived type: reads as nullptr once the object is
/// destroyed. Check it with get() or a bool test; dereferencing a dead handle
/// with -> or * is a programming error that stops the program with a clear line.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id(object ? static_cast<const Object*>(object)->instanceId() : InstanceId{}) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        Object* o = Object::Resolve(id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    InstanceId instanceId() const { return id; }
    void reset() { id = {}; }

private:
    T* Checked() const {
        T* object = get();
        if (object == nullptr) {
            DeadHandleDereferenced(typeid(T).name());
        }
        return object;
    }

    InstanceId id;
};

} // namespace engine
