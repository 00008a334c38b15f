#pragma once
// The CPU half of drawing the UI: every graphic of every root canvas, in draw
// order, meshed into one vertex list (canvas units) cut into batches of one
// texture and clip. The mesh is rebuilt only when something it shows changed
// (a graphic's look, its rectangle or placement, its activity, the draw
// order, a canvas group's alpha, a clip or the screen size); otherwise the
// last one stands, so the renderer re-uploads nothing. No GL here: tests and
// benchmarks use it headless.
#include "engine/ui/EventSystem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// A run of vertices drawn with one texture and one clip.
struct UiBatch {
    std::shared_ptr<Texture> texture;
    size_t first = 0;
    size_t count = 0;
    bool clipped = false;
    Rect clip; // canvas units
};

class UiMeshBuilder {
public:
    /// Brings the mesh up to date with the current world's canvases. Returns
    /// true when it was rebuilt (the vertices must be uploaded again).
    bool Build(EventSystem& events);

    const std::vector<UiVertex>& vertices() const { return meshVertices; }
    const std::vector<UiBatch>& batches() const { return meshBatches; }
    /// Number of rebuilds so far (tests and benchmarks watch it).
    int rebuildCount() const { return rebuilds; }

private:
    /// What one drawn graphic's vertices depend on.
    struct ItemState {
        const Graphic* graphic = nullptr;
        uint32_t placement = 0; // the transform's world version
        Rect rect;
        float alpha = 0.0f;
        bool clipped = false;
        Rect clip;
        uint64_t look = 0; // Graphic::MeshState
        bool operator==(const ItemState&) const = default;
    };
    void Rebuild();

    std::vector<UiDrawItem> items;
    std::vector<ItemState> states, lastStates;
    Vector2 lastScreen;
    bool built = false;
    std::vector<UiVertex> local;
    std::vector<UiVertex> meshVertices;
    std::vector<UiBatch> meshBatches;
    int rebuilds = 0;
};

} // namespace engine
