#pragma once
// A 20 x 20 m floor (top at y = 0) with a 4 x 2 x 4 m box in the middle.
#include "engine/navigation/NavMeshBuilder.h"

#include <memory>
#include <string>

namespace nav_test {

inline engine::NavMeshGeometry FloorWithBox() {
    engine::NavMeshGeometry g;
    g.AddBox({0, -0.5f, 0}, {20, 1, 20});
    g.AddBox({0, 1, 0}, {4, 2, 4});
    return g;
}

inline std::shared_ptr<engine::NavMeshData> BuildFloorWithBox() {
    std::string error;
    auto data = engine::NavMeshBuilder::Build(FloorWithBox(), {}, &error);
    return data;
}

} // namespace nav_test
