#pragma once
// The world's active renderers (a per-world service), kept by the components
// themselves as they are enabled and disabled, so a frame walks them without
// searching every component of the world.
#include <vector>

namespace engine {

class MeshRenderer;
class SpriteRenderer;

class RenderRegistry {
public:
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshes; }
    const std::vector<SpriteRenderer*>& spriteRenderers() const { return sprites; }

    // Called by the components (OnEnable / OnDisable); adding twice or removing an absent one is harmless.
    void Add(MeshRenderer* r) { AddTo(meshes, r); }
    void Remove(MeshRenderer* r) { RemoveFrom(meshes, r); }
    void Add(SpriteRenderer* r) { AddTo(sprites, r); }
    void Remove(SpriteRenderer* r) { RemoveFrom(sprites, r); }

private:
    template <typename T>
    static void AddTo(std::vector<T*>& list, T* item) {
        for (T* x : list) {
            if (x == item) {
                return;
            }
        }
        list.push_back(item);
    }
    template <typename T>
    static void RemoveFrom(std::vector<T*>& list, T* item) {
        // Keeps the order (transparent ties fall back to it).
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<long>(i));
                return;
            }
        }
    }
    std::vector<MeshRenderer*> meshes;
    std::vector<SpriteRenderer*> sprites;
};

} // namespace engine
