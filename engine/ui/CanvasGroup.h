#pragma once
// Fades and locks a whole branch of the UI: everything under this object is
// drawn with alpha times the alphas of the groups above it; interactable
// false makes every button below ignore the pointer; blocksRaycasts false
// lets the pointer pass through the branch.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class CanvasGroup : public RectPart<CanvasGroup> {
public:
    float alpha = 1.0f; // 0…1
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// Clips the graphics under this object to its rectangle (drawing and hit
/// testing), as a paged strip or a scroll view needs. The clip is the
/// rectangle's axis-aligned bounds on the canvas.
class RectMask : public RectPart<RectMask> {};

} // namespace engine
