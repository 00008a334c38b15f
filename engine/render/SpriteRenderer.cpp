#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    const Transform* t = transform();
    const Vector3 s = t->lossyScale();
    const Matrix4x4 m = Matrix4x4::TRS(t->position(), billboard ? Quaternion::identity() : t->rotation(), s);
    return Bounds(Vector3::zero(), Vector3{size.x, size.y, 0.0f}).Transformed(m);
}

void SpriteRenderer::OnEnable() {
    World::Current().Service<RenderRegistry>().Add(this);
}

void SpriteRenderer::OnDisable() {
    if (auto* r = World::Current().FindService<RenderRegistry>()) {
        r->Remove(this);
    }
}

void SpriteRenderer::OnDestroy() {
    OnDisable();
}

} // namespace engine
