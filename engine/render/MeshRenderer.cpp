/*
 * Makes a renderer's own material copies on demand and remembers the MeshFilter beside it.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

Material* MeshRenderer::InstanceMaterial(int slot) {
    if (slot < 0 || slot >= static_cast<int>(materials.size()) || !materials[static_cast<size_t>(slot)]) {
        return nullptr;
    }
    instanced.resize(materials.size(), false);
    auto& m = materials[static_cast<size_t>(slot)];
    // Copied before it is handed out, so a change does not reach other holders of the shared
    // material.
    if (!instanced[static_cast<size_t>(slot)]) {
        m = std::make_shared<Material>(*m);
        instanced[static_cast<size_t>(slot)] = true;
    }
    return m.get();
}

MeshFilter* MeshRenderer::filter() const {
    MeshFilter* f = filterRef.get();
    // A failed search is not remembered; the next call looks again.
    if (!f) {
        f = GetComponent<MeshFilter>();
        filterRef = f;
    }
    return f;
}

} // namespace engine
