/*
 * Finds the graphic's RectTransform and uses its rectangle as the default hit test; without one,
 * nothing hits.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

bool Graphic::Raycast(Vector2 canvasPoint) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->ContainsCanvasPoint(canvasPoint);
}

} // namespace engine
