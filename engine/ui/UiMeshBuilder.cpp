/*
 * Turns the list of graphics to draw into one vertex list and its batches, and redoes that work
 * only when a snapshot of its inputs differs from the last one. Build collects the items, lets the
 * visible graphics prepare, records one state per drawn item and compares these with the states of
 * the last rebuild. Rebuild then walks the same items, so it has to skip by the same alpha and
 * rectangle tests as the snapshot does.
 */
#include "engine/ui/UiMeshBuilder.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// Graphics this faint are not drawn (nor meshed).
constexpr float kMinAlpha = 0.001f;
} // namespace

bool UiMeshBuilder::Build(EventSystem& events) {
    events.CollectDrawItems(items);
    // A second pass when the first changed anything: glyphs added by a later text may grow the
    // atlas under an earlier one.
    for (int pass = 0; pass < 2; ++pass) {
        bool changed = false;
        for (const UiDrawItem& item : items) {
            if (item.alpha > kMinAlpha) {
                // Prepare stands before the ||, so it runs for each visible graphic even after an
                // earlier one reported a change.
                changed = item.graphic->Prepare() || changed;
            }
        }
        if (!changed) {
            break;
        }
    }
    states.clear();
    for (const UiDrawItem& item : items) {
        if (item.alpha <= kMinAlpha) {
            continue;
        }
        const RectTransform* rt = item.graphic->rectTransform();
        if (!rt) {
            continue;
        }
        // An unclipped item stores an empty Rect, so a leftover clipRect that nothing uses can't
        // force a rebuild.
        states.push_back({item.graphic, rt->transform()->worldVersion(), rt->rect(), item.alpha, item.clipped,
                          item.clipped ? item.clipRect : Rect{}, item.graphic->MeshState()});
    }
    const Vector2 screen = events.screenSize();
    // Without built, a first call with no items on a zero-sized screen would match the empty
    // defaults and report no rebuild.
    if (built && screen == lastScreen && states == lastStates) {
        return false;
    }
    Rebuild();
    lastStates.swap(states);
    lastScreen = screen;
    built = true;
    ++rebuilds;
    return true;
}

void UiMeshBuilder::Rebuild() {
    meshVertices.clear();
    meshBatches.clear();
    for (const UiDrawItem& item : items) {
        if (item.alpha <= kMinAlpha) {
            continue;
        }
        Graphic* g = item.graphic;
        const RectTransform* rt = g->rectTransform();
        if (!rt) {
            continue;
        }
        local.clear();
        g->PopulateMesh(local, item.alpha);
        if (local.empty()) {
            continue;
        }
        const Matrix4x4 m = rt->localToCanvas();
        const std::shared_ptr<Texture>& texture = g->mainTexture();
        // Only the last batch can grow, because draw order must hold: textures A, A, B, A give
        // three batches, not two.
        if (meshBatches.empty() || meshBatches.back().texture != texture ||
            meshBatches.back().clipped != item.clipped ||
            (item.clipped && !(meshBatches.back().clip == item.clipRect))) {
            meshBatches.push_back({texture, meshVertices.size(), 0, item.clipped, item.clipRect});
        }
        for (UiVertex v : local) {
            const Vector3 p = m.MultiplyPoint({v.x, v.y, 0.0f});
            v.x = p.x;
            v.y = p.y;
            meshVertices.push_back(v);
        }
        meshBatches.back().count += local.size();
    }
}

} // namespace engine
