#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr m) : mesh(std::move(m)) {}
    MeshPtr mesh;
};

} // namespace engine
