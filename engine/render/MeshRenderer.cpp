#include "engine/render/MeshRenderer.h"

namespace engine {

Material* MeshRenderer::InstanceMaterial(int slot) {
    if (slot < 0 || slot >= static_cast<int>(materials.size()) || !materials[static_cast<size_t>(slot)]) {
        return nullptr;
    }
    instanced.resize(materials.size(), false);
    auto& m = materials[static_cast<size_t>(slot)];
    if (!instanced[static_cast<size_t>(slot)]) {
        m = std::make_shared<Material>(*m);
        instanced[static_cast<size_t>(slot)] = true;
    }
    return m.get();
}

} // namespace engine
