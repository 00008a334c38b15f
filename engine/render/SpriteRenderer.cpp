/*
 * Gives a sprite its world box: a flat box of `size` carried through position, rotation and lossy
 * scale, with billboards left unrotated.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    const Transform* t = transform();
    const Vector3 s = t->lossyScale();
    const Matrix4x4 m = Matrix4x4::TRS(t->position(), billboard ? Quaternion::identity() : t->rotation(), s);
    return Bounds(Vector3::zero(), Vector3{size.x, size.y, 0.0f}).Transformed(m);
}

} // namespace engine
