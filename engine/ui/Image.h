#pragma once
// A sprite (or a plain colour when it has none) filling its rectangle.
//
// Simple stretches the sprite; Sliced keeps the sprite's nine-slice borders
// at native size and stretches the middle; Filled shows fillAmount (0…1) of
// it: Horizontal from the left (fillOrigin 0) or right (1), Vertical from the
// bottom (0) or top (1), Radial360 sweeping around the centre from the
// bottom (0), right (1), top (2) or left (3), clockwise unless fillClockwise
// is false. The radial angle is measured on the rectangle normalised to a
// square, so an eighth of a turn always reaches a corner.
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f; // clamped to 0…1 when drawn
    bool fillClockwise = true;
    /// Simple images: keep the sprite's aspect inside the rectangle.
    bool preserveAspect = false;

    /// Sizes the rectangle to the sprite's pixel size (nothing without a sprite).
    void SetNativeSize();

    void PopulateMesh(std::vector<UiVertex>& out, float alpha) override;
    uint64_t MeshState() const override;
    const std::shared_ptr<Texture>& mainTexture() const override;

private:
    void AddQuad(std::vector<UiVertex>& out, Rect r, Vector2 uvMinFraction, Vector2 uvMaxFraction,
                 Color c) const;
    void PopulateSliced(std::vector<UiVertex>& out, Rect r, Color c) const;
    void PopulateRadial(std::vector<UiVertex>& out, Rect r, float amount, Color c) const;
};

} // namespace engine
