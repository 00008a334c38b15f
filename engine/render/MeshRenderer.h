#pragma once
// Draws the MeshFilter's mesh of its object: sub-mesh i with material i (the
// last material repeats when there are fewer). Materials may be shared
// between renderers; InstanceMaterial gives this renderer its own copy so a
// change (a scrolling offset, a fade) stays local. Enabled renderers are kept
// in the world's Registry<MeshRenderer>, which the frame walks.
#include "engine/core/Object.h"
#include "engine/core/RegisteredComponent.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <vector>

namespace engine {

class GameObject;

class MeshRenderer : public RegisteredComponent<MeshRenderer> {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr m) { materials.push_back(std::move(m)); }

    std::vector<MaterialPtr> materials;

    /// Further meshes drawn with this renderer's first material, each at its bone's
    /// transform: a skinned body whose face, arms and feet follow their bones and
    /// change look together when the material list is swapped. Inactive bones are skipped.
    struct BonePart {
        Ref<GameObject> bone;
        MeshPtr mesh;
    };
    std::vector<BonePart> boneParts;
    /// Draws a soft blob shadow of this radius (metres) on the ground under the object; 0 = none.
    float blobShadowRadius = 0.0f;

    /// This renderer's own copy of material `slot` (made once); nullptr when the slot is empty.
    Material* InstanceMaterial(int slot);
    Material* sharedMaterial(int slot = 0) const {
        return slot >= 0 && slot < static_cast<int>(materials.size())
                   ? materials[static_cast<size_t>(slot)].get()
                   : nullptr;
    }

    /// The MeshFilter on the same object (remembered once found), or nullptr.
    class MeshFilter* filter() const;

private:
    std::vector<bool> instanced;
    mutable Ref<class MeshFilter> filterRef;
};

} // namespace engine
