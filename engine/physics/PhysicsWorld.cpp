#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <cmath>

namespace engine {

namespace {

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(p));
}

constexpr size_t kQueryReserve = 512;

// Bullet keeps a collision margin inside boxes; thin boxes need a smaller one.
constexpr float kBoxMargin = 0.04f;

// Extra room round a moving body's leaf in the broadphase tree, and the
// change of its bounds' size under which it counts as moving (metres).
constexpr float kMoveSlack = 0.2f;
constexpr float kSameSize = 1e-3f;

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool Same(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool Finite(const ColliderShape& s) {
    return Finite(s.position) && Finite(s.halfExtents) && Finite(s.scale) && std::isfinite(s.radius) &&
           std::isfinite(s.halfHeight) && std::isfinite(s.rotation.x) && std::isfinite(s.rotation.y) &&
           std::isfinite(s.rotation.z) && std::isfinite(s.rotation.w);
}

bool LayerPasses(const Collider* c, int mask) {
    const int layer = c->gameObject()->layer;
    return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0;
}

} // namespace

struct PhysicsWorld::Body {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;
    // What the shape was last read from: a body whose pose and fields are
    // unchanged is not read again. A root's pose is its local position,
    // rotation and scale (compared as they are, without recomposing the
    // transform's world cache); a child's is told by its world version.
    const Transform* seenParent = nullptr;
    uint32_t seenVersion = 0;
    Vector3 seenPosition;
    Quaternion seenRotation;
    Vector3 seenScale;
    ColliderFields seenFields;
    ColliderShape shape;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::shared_ptr<const MeshShapeData> meshData;
    // Exact world geometry for the ray tests.
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vector3 center;
    Vector3 axis[3];
    Vector3 halfExtents;
    Vector3 p0, p1; // capsule segment ends (equal for a sphere)
    float radius = 0.0f;
    Vector3 aabbMin, aabbMax;
    bool reportedBadShape = false;
    // A pure move of a root transform (rotation, scale and fields as last
    // read) shifts the shape to offset + position; see NoteTranslation.
    bool translatable = false;
    Vector3 offset;

    bool PoseChanged() const {
        const Transform* parent = transform->parent();
        if (parent != seenParent) {
            return true;
        }
        if (parent) {
            return transform->worldVersion() != seenVersion;
        }
        return !Same(transform->localPosition(), seenPosition) ||
               !Same(transform->localRotation(), seenRotation) || !Same(transform->localScale(), seenScale);
    }
    void NotePose() {
        seenParent = transform->parent();
        if (seenParent) {
            seenVersion = transform->worldVersion();
        } else {
            seenPosition = transform->localPosition();
            seenRotation = transform->localRotation();
            seenScale = transform->localScale();
        }
    }

    /// Strictly inside the solid (meshes have none).
    bool Contains(Vector3 p) const {
        if (kind == ColliderShape::Kind::Box) {
            const Vector3 d = p - center;
            return std::fabs(Vector3::Dot(d, axis[0])) < halfExtents.x &&
                   std::fabs(Vector3::Dot(d, axis[1])) < halfExtents.y &&
                   std::fabs(Vector3::Dot(d, axis[2])) < halfExtents.z;
        }
        if (kind == ColliderShape::Kind::Capsule) {
            const Vector3 ba = p1 - p0;
            const float baba = Vector3::Dot(ba, ba);
            const float t = baba > 0.0f ? Mathf::Clamp01(Vector3::Dot(p - p0, ba) / baba) : 0.0f;
            return (p - (p0 + ba * t)).sqrMagnitude() < radius * radius;
        }
        return false;
    }
};

// A body a query may hit, with the least distance at which it could.
struct PhysicsWorld::Candidate {
    const Body* body;
    float nearest;
    int order; // ties go by body order, so equal hits resolve the same way every run
};

// The broadphase keeps its AABB tree for queries but never pairs objects up:
// it collides new and moved proxies only when asked to (deferred), nobody
// asks, and the null cache would drop any pair anyway.
struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btNullPairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    Bullet() { broadphase.m_deferedcollide = true; }
};

namespace {

// The shape's local axes in world space (columns of the rotation matrix).
void Axes(Quaternion q, Vector3 axis[3]) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    axis[0] = {1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy)};
    axis[1] = {2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx)};
    axis[2] = {2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy)};
}

// Exact ray tests. `u` is unit length; the origin is outside the solid or on
// its surface. They return the entry distance in [0, maxT] and the normal.
bool RayBox(Vector3 o, Vector3 u, const Vector3 axis[3], Vector3 center, Vector3 he, float maxT, float* tOut,
            Vector3* nOut) {
    const Vector3 rel = o - center;
    float tEnter = -Mathf::Infinity;
    float tExit = Mathf::Infinity;
    int enterAxis = -1;
    float enterSign = 1.0f;
    const float h[3] = {he.x, he.y, he.z};
    for (int k = 0; k < 3; ++k) {
        const float ok = Vector3::Dot(rel, axis[k]);
        const float dk = Vector3::Dot(u, axis[k]);
        if (std::fabs(dk) < 1e-12f) {
            if (std::fabs(ok) > h[k]) {
                return false;
            }
            continue;
        }
        const float inv = 1.0f / dk;
        float t1 = (-h[k] - ok) * inv;
        float t2 = (h[k] - ok) * inv;
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = k;
            enterSign = dk > 0.0f ? -1.0f : 1.0f;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit || tExit <= 0.0f) {
            return false;
        }
    }
    if (enterAxis < 0) {
        return false;
    }
    const float t = std::max(tEnter, 0.0f);
    if (t > maxT) {
        return false;
    }
    *tOut = t;
    *nOut = axis[enterAxis] * enterSign;
    return true;
}

bool RaySphere(Vector3 o, Vector3 u, Vector3 c, float r, float* t) {
    const Vector3 oc = o - c;
    const float b = Vector3::Dot(u, oc);
    const float cc = Vector3::Dot(oc, oc) - r * r;
    if (cc >= 0.0f && b >= 0.0f) {
        return false;
    }
    const float h = b * b - cc;
    if (h < 0.0f) {
        return false;
    }
    *t = std::max(-b - std::sqrt(h), 0.0f);
    return true;
}

bool RayCapsule(Vector3 o, Vector3 u, Vector3 pa, Vector3 pb, float r, float maxT, float* tOut,
                Vector3* nOut) {
    float best = Mathf::Infinity;
    Vector3 normal;
    const Vector3 ba = pb - pa;
    const Vector3 oa = o - pa;
    const float baba = Vector3::Dot(ba, ba);
    if (baba > 1e-12f) {
        const float bard = Vector3::Dot(ba, u);
        const float baoa = Vector3::Dot(ba, oa);
        const float rdoa = Vector3::Dot(u, oa);
        const float oaoa = Vector3::Dot(oa, oa);
        const float a = baba - bard * bard;
        const float b = baba * rdoa - baoa * bard;
        const float c = baba * oaoa - baoa * baoa - r * r * baba;
        if (a > 1e-9f * baba && !(c >= 0.0f && b >= 0.0f)) {
            const float h = b * b - a * c;
            if (h >= 0.0f) {
                const float t = (-b - std::sqrt(h)) / a;
                const float y = baoa + t * bard;
                if (t >= 0.0f && y > 0.0f && y < baba) {
                    best = t;
                    normal = (oa + u * t - ba * (y / baba)) / r;
                }
            }
        }
    }
    float ts;
    if (RaySphere(o, u, pa, r, &ts) && ts < best) {
        best = ts;
        normal = (o + u * ts - pa) / r;
    }
    if (baba > 1e-12f && RaySphere(o, u, pb, r, &ts) && ts < best) {
        best = ts;
        normal = (o + u * ts - pb) / r;
    }
    if (best > maxT) {
        return false;
    }
    *tOut = best;
    *nOut = normal.normalized();
    return true;
}

bool RayAabb(Vector3 o, Vector3 inv, Vector3 lo, Vector3 hi, float maxT) {
    float tmin = 0.0f;
    float tmax = maxT;
    for (int k = 0; k < 3; ++k) {
        float t1 = (lo[k] - o[k]) * inv[k];
        float t2 = (hi[k] - o[k]) * inv[k];
        if (std::isnan(t1) || std::isnan(t2)) {
            // Parallel ray exactly on a slab plane: inside when within the slab.
            if (o[k] < lo[k] || o[k] > hi[k]) {
                return false;
            }
            continue;
        }
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) {
            return false;
        }
    }
    return true;
}

struct CandidateCollector final : btBroadphaseAabbCallback {
    std::vector<const void*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        return true;
    }
};

} // namespace

PhysicsWorld::PhysicsWorld() : bullet(std::make_unique<Bullet>()) {
    // Room for the bodies a large query meets, so play does not grow them.
    candidates.reserve(kQueryReserve);
    found.reserve(kQueryReserve);
    systemId = World::Current().AddSystem(SystemSlot::Physics, [this] { SyncTransforms(); });
}

PhysicsWorld::~PhysicsWorld() {
    if (World::Exists()) {
        World::Current().RemoveSystem(systemId);
    }
    for (auto& body : bodies) {
        bullet->world.removeCollisionObject(&body->object);
        body->collider->bodyIndex = -1;
        body->collider->physicsWorld = nullptr;
    }
}

btCollisionWorld& PhysicsWorld::bulletWorld() {
    return bullet->world;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object) {
    const auto* body = object ? static_cast<const Body*>(object->getUserPointer()) : nullptr;
    return body ? body->collider : nullptr;
}

void PhysicsWorld::Add(Collider* collider) {
    if (collider->bodyIndex >= 0) {
        return;
    }
    auto body = std::make_unique<Body>();
    body->collider = collider;
    body->transform = collider->transform();
    body->object.setUserPointer(body.get());
    collider->bodyIndex = static_cast<int>(bodies.size());
    collider->physicsWorld = this;
    Body& ref = *body;
    bodies.push_back(std::move(body));
    // Until its first good shape, a collider is an empty box at the origin.
    Rebuild(ref, ColliderShape{});
    Refresh(ref, collider->Fields());
    bullet->world.addCollisionObject(&ref.object);
    SetBroadphaseBounds(ref);
    // Fields are usually set right after the component is added: look again
    // before the next query.
    dirty = true;
}

void PhysicsWorld::Remove(Collider* collider) {
    const int index = collider->bodyIndex;
    if (index < 0 || index >= static_cast<int>(bodies.size()) ||
        bodies[static_cast<size_t>(index)]->collider != collider) {
        return;
    }
    bullet->world.removeCollisionObject(&bodies[static_cast<size_t>(index)]->object);
    if (static_cast<size_t>(index) + 1 != bodies.size()) {
        bodies[static_cast<size_t>(index)] = std::move(bodies.back());
        bodies[static_cast<size_t>(index)]->collider->bodyIndex = index;
    }
    bodies.pop_back();
    collider->bodyIndex = -1;
    collider->physicsWorld = nullptr;
}

void PhysicsWorld::Rebuild(Body& body, const ColliderShape& shape) {
    const bool sameForm =
        body.btShape && body.shape.kind == shape.kind && body.shape.halfExtents.x == shape.halfExtents.x &&
        body.shape.halfExtents.y == shape.halfExtents.y && body.shape.halfExtents.z == shape.halfExtents.z &&
        body.shape.radius == shape.radius && body.shape.halfHeight == shape.halfHeight &&
        body.shape.scale.x == shape.scale.x && body.shape.scale.y == shape.scale.y &&
        body.shape.scale.z == shape.scale.z && body.shape.mesh == shape.mesh &&
        body.shape.meshVersion == shape.meshVersion;
    body.shape = shape;
    body.kind = shape.kind;
    body.center = shape.position;
    Axes(shape.rotation, body.axis);
    if (!sameForm) {
        switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(shape.halfExtents));
            const float smallest = std::min({shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z});
            box->setMargin(std::min(kBoxMargin, std::max(smallest * 0.5f, 0.0f)));
            body.btShape = std::move(box);
            body.meshArray.reset();
            body.meshData.reset();
            break;
        }
        case ColliderShape::Kind::Capsule:
            body.btShape =
                std::make_unique<btCapsuleShape>(shape.radius, 2.0f * (shape.halfHeight - shape.radius));
            body.meshArray.reset();
            body.meshData.reset();
            break;
        case ColliderShape::Kind::Mesh: {
            // The Bullet shape reads the triangles in place, so the body keeps them alive.
            body.meshData = shape.mesh;
            body.btShape.reset();
            body.meshArray.reset();
            if (body.meshData && !body.meshData->indices.empty()) {
                auto* md = body.meshData.get();
                body.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(md->indices.size() / 3), const_cast<int*>(md->indices.data()),
                    static_cast<int>(3 * sizeof(int)), static_cast<int>(md->vertices.size()),
                    const_cast<btScalar*>(&md->vertices[0].x), static_cast<int>(sizeof(Vector3)));
                auto mesh = std::make_unique<btBvhTriangleMeshShape>(body.meshArray.get(), true);
                mesh->setLocalScaling(ToBt(shape.scale));
                body.btShape = std::move(mesh);
            } else {
                // An empty mesh is an empty shape: a zero-sized box nothing can hit.
                body.btShape = std::make_unique<btEmptyShape>();
            }
            break;
        }
        }
        body.object.setCollisionShape(body.btShape.get());
    }
    body.object.setWorldTransform(ToBt(shape.position, shape.rotation));
    PlaceBounds(body);
}

void PhysicsWorld::PlaceBounds(Body& body) {
    const ColliderShape& shape = body.shape;
    switch (shape.kind) {
    case ColliderShape::Kind::Box: {
        body.halfExtents = shape.halfExtents;
        Vector3 ext;
        for (int k = 0; k < 3; ++k) {
            ext[k] = std::fabs(body.axis[0][k]) * shape.halfExtents.x +
                     std::fabs(body.axis[1][k]) * shape.halfExtents.y +
                     std::fabs(body.axis[2][k]) * shape.halfExtents.z;
        }
        body.aabbMin = shape.position - ext;
        body.aabbMax = shape.position + ext;
        break;
    }
    case ColliderShape::Kind::Capsule: {
        const float half = shape.halfHeight - shape.radius;
        body.radius = shape.radius;
        body.p0 = shape.position - body.axis[1] * half;
        body.p1 = shape.position + body.axis[1] * half;
        const Vector3 r{shape.radius, shape.radius, shape.radius};
        body.aabbMin = Vector3::Min(body.p0, body.p1) - r;
        body.aabbMax = Vector3::Max(body.p0, body.p1) + r;
        break;
    }
    case ColliderShape::Kind::Mesh: {
        btVector3 lo, hi;
        body.btShape->getAabb(body.object.getWorldTransform(), lo, hi);
        body.aabbMin = FromBt(lo);
        body.aabbMax = FromBt(hi);
        break;
    }
    }
    SetBroadphaseBounds(body);
}

void PhysicsWorld::SetBroadphaseBounds(Body& body) {
    btBroadphaseProxy* proxy = body.object.getBroadphaseHandle();
    if (!proxy) {
        return;
    }
    // Bullet's own margin for contact queries, as btCollisionWorld::updateSingleAabb adds it.
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    const btVector3 lo = ToBt(body.aabbMin) - margin;
    const btVector3 hi = ToBt(body.aabbMax) + margin;
    // While the tree's leaf still holds the new bounds the tree is left as
    // it is and only the proxy notes them. A body that moves without changing
    // size (a character walking, turning or not) gets a leaf kMoveSlack larger
    // all round when it leaves the old one, so it leaves it only every few
    // steps. Queries test the exact bounds after the tree, so no result changes.
    const auto* leafProxy = static_cast<const btDbvtProxy*>(proxy);
    if (leafProxy->stage != btDbvtBroadphase::STAGECOUNT && leafProxy->leaf &&
        leafProxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) {
        proxy->m_aabbMin = lo;
        proxy->m_aabbMax = hi;
        return;
    }
    const btVector3 grown = (hi - lo) - (proxy->m_aabbMax - proxy->m_aabbMin);
    const bool sameSize = std::fabs(grown.x()) < kSameSize && std::fabs(grown.y()) < kSameSize &&
                          std::fabs(grown.z()) < kSameSize;
    const btScalar room = sameSize ? kMoveSlack : 0.0f;
    bullet->broadphase.setAabb(proxy, lo - btVector3(room, room, room), hi + btVector3(room, room, room),
                               &bullet->dispatcher);
    proxy->m_aabbMin = lo;
    proxy->m_aabbMax = hi;
}

void PhysicsWorld::Refresh(Body& body, const ColliderFields& fields) {
    const Transform& t = *body.transform;
    // Only the position of a root moved: the shape is the same one moved along.
    const bool moveOnly = body.translatable && body.seenFields == fields && !t.parent() && !body.seenParent &&
                          Same(t.localRotation(), body.seenRotation) && Same(t.localScale(), body.seenScale);
    body.NotePose();
    body.seenFields = fields;
    ++shapeReadCount;
    if (moveOnly) {
        // The sum is the one the transform's matrix makes, so the result is exact.
        const Vector3 position = body.offset + t.localPosition();
        if (Same(position, body.shape.position)) {
            return;
        }
        if (Finite(position)) {
            body.shape.position = position;
            body.center = position;
            btTransform pose = body.object.getWorldTransform();
            pose.setOrigin(ToBt(position));
            body.object.setWorldTransform(pose);
            PlaceBounds(body);
            return;
        }
    }
    body.translatable = false;
    const ColliderShape shape = body.collider->WorldShape();
    if (!(shape == body.shape)) {
        if (!Finite(shape)) {
            // A NaN would poison the broadphase: keep the last good shape, say so once.
            if (!body.reportedBadShape) {
                Log::Error(
                    Format("Collider on '{0}': its transform or size is not finite; it keeps its last shape",
                           body.collider->gameObject()->name()));
                body.reportedBadShape = true;
            }
            return;
        }
        body.reportedBadShape = false;
        Rebuild(body, shape);
    }
    NoteTranslation(body);
}

void PhysicsWorld::NoteTranslation(Body& body) {
    // A box or capsule on a root transform sits at TransformPoint(center):
    // its matrix turns and scales the centre, then adds the position. Keep
    // the turned centre so that a later pure move needs only the addition,
    // once the sum is seen to give the shape's position exactly.
    const Transform& t = *body.transform;
    const ColliderShape& shape = body.shape;
    if (t.parent() || shape.kind == ColliderShape::Kind::Mesh || !Same(shape.rotation, t.localRotation())) {
        return;
    }
    body.offset = t.localToWorldMatrix().MultiplyVector(body.seenFields.center);
    body.translatable = Finite(body.offset) && Same(body.offset + t.localPosition(), shape.position);
}

void PhysicsWorld::SyncTransforms() {
    bool moved = false;
    for (auto& body : bodies) {
        const ColliderFields fields = body->collider->Fields();
        if (body->PoseChanged() || !(body->seenFields == fields)) {
            Refresh(*body, fields);
            moved = true;
        }
    }
    if (moved) {
        // What btDbvtBroadphase::collide would do for its tree each step,
        // without the pair search: keeps moved leaves from degrading ray queries.
        bullet->broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET].optimizeIncremental(1);
    }
    syncedFrame = Time::frameCount();
    dirty = false;
}

void PhysicsWorld::EnsureSynced() {
    if (dirty || worldSettings.autoSyncTransforms || syncedFrame != Time::frameCount()) {
        SyncTransforms();
    }
}

void PhysicsWorld::SyncCollider(Collider* collider) {
    if (collider->bodyIndex < 0 || collider->physicsWorld != this) {
        return;
    }
    Refresh(*bodies[static_cast<size_t>(collider->bodyIndex)], collider->Fields());
}

void PhysicsWorld::GatherCandidates(Vector3 lo, Vector3 hi, Vector3 origin, int layerMask) {
    found.clear();
    CandidateCollector collector;
    collector.out = &found;
    bullet->broadphase.aabbTest(ToBt(lo), ToBt(hi), collector);
    candidates.clear();
    for (const void* p : found) {
        const Body* body = static_cast<const Body*>(p);
        if (!LayerPasses(body->collider, layerMask) || body->Contains(origin)) {
            continue;
        }
        if (body->aabbMax.x < lo.x || body->aabbMin.x > hi.x || body->aabbMax.y < lo.y ||
            body->aabbMin.y > hi.y || body->aabbMax.z < lo.z || body->aabbMin.z > hi.z) {
            continue;
        }
        // Distance from the origin to the body's bounds: no hit on it is nearer.
        const Vector3 closest = Vector3::Min(Vector3::Max(origin, body->aabbMin), body->aabbMax);
        candidates.push_back({body, Vector3::Distance(origin, closest), body->collider->bodyIndex});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.nearest < b.nearest || (a.nearest == b.nearest && a.order < b.order);
    });
}

bool PhysicsWorld::CastOne(Vector3 origin, Vector3 u, float maxDistance, RaycastHit* hit) const {
    const Vector3 inv{1.0f / u.x, 1.0f / u.y, 1.0f / u.z};
    float best = maxDistance;
    const Body* bestBody = nullptr;
    Vector3 bestNormal;
    for (const Candidate& candidate : candidates) {
        if (candidate.nearest > best) {
            break;
        }
        const Body* body = candidate.body;
        if (!RayAabb(origin, inv, body->aabbMin, body->aabbMax, best)) {
            continue;
        }
        float t = 0.0f;
        Vector3 n;
        bool got = false;
        switch (body->kind) {
        case ColliderShape::Kind::Box:
            got = RayBox(origin, u, body->axis, body->center, body->halfExtents, best, &t, &n);
            break;
        case ColliderShape::Kind::Capsule:
            got = RayCapsule(origin, u, body->p0, body->p1, body->radius, best, &t, &n);
            break;
        case ColliderShape::Kind::Mesh: {
            const btVector3 from = ToBt(origin);
            const btVector3 to = ToBt(origin + u * best);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            btTransform fromT, toT;
            fromT.setIdentity();
            toT.setIdentity();
            fromT.setOrigin(from);
            toT.setOrigin(to);
            btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(&body->object),
                                            body->btShape.get(), body->object.getWorldTransform(), cb);
            if (cb.hasHit()) {
                got = true;
                t = cb.m_closestHitFraction * best;
                n = FromBt(cb.m_hitNormalWorld).normalized();
                if (Vector3::Dot(n, u) > 0.0f) {
                    n = -n;
                }
            }
            break;
        }
        }
        if (got && (t < best || !bestBody)) {
            best = t;
            bestBody = body;
            bestNormal = n;
        }
    }
    if (!bestBody) {
        return false;
    }
    hit->point = origin + u * best;
    hit->normal = bestNormal;
    hit->distance = best;
    hit->collider = bestBody->collider;
    return true;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                           RaycastHit* hit) {
    EnsureSynced();
    const Vector3 end = origin + direction * maxDistance;
    GatherCandidates(Vector3::Min(origin, end), Vector3::Max(origin, end), origin, layerMask);
    RaycastHit local;
    if (!CastOne(origin, direction, maxDistance, &local)) {
        return false;
    }
    if (hit) {
        *hit = local;
    }
    return true;
}

int PhysicsWorld::RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                             float maxDistance, int layerMask) {
    EnsureSynced();
    Vector3 lo = origin;
    Vector3 hi = origin;
    for (Vector3 d : directions) {
        const Vector3 end = origin + d.normalized() * maxDistance;
        lo = Vector3::Min(lo, end);
        hi = Vector3::Max(hi, end);
    }
    GatherCandidates(lo, hi, origin, layerMask);
    int count = 0;
    for (size_t i = 0; i < directions.size(); ++i) {
        const Vector3 u = directions[i].normalized();
        RaycastHit& h = hits[i];
        if (u != Vector3::zero() && CastOne(origin, u, maxDistance, &h)) {
            ++count;
            continue;
        }
        h.collider = nullptr;
        h.distance = maxDistance;
        h.point = origin + u * maxDistance;
        h.normal = Vector3::zero();
    }
    return count;
}

bool PhysicsWorld::SweepCapsule(float radius, float halfHeight, Quaternion rotation, Vector3 from, Vector3 to,
                                const Collider* self, int layerMask, SweepHit* hit) {
    struct Callback final : btCollisionWorld::ClosestConvexResultCallback {
        Callback(const btVector3& a, const btVector3& b, const Collider* self, int mask)
            : ClosestConvexResultCallback(a, b), self(self), mask(mask) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* body = static_cast<const Body*>(object->getUserPointer());
            return body && body->collider != self && LayerPasses(body->collider, mask);
        }
        const Collider* self;
        int mask;
    };
    if ((to - from).sqrMagnitude() < 1e-12f) {
        return false;
    }
    const btCapsuleShape shape(radius, 2.0f * std::max(halfHeight - radius, 0.0f));
    Callback cb(ToBt(from), ToBt(to), self, layerMask);
    bullet->world.convexSweepTest(&shape, ToBt(from, rotation), ToBt(to, rotation), cb);
    if (!cb.hasHit() || !cb.m_hitCollisionObject) {
        return false;
    }
    const auto* body = static_cast<const Body*>(cb.m_hitCollisionObject->getUserPointer());
    Vector3 n = FromBt(cb.m_hitNormalWorld).normalized();
    if (Vector3::Dot(n, to - from) > 0.0f) {
        n = -n;
    }
    // Bullet's sweep normals wander by a few thousandths; on a box face the
    // exact face normal keeps long slides straight.
    if (body && body->kind == ColliderShape::Kind::Box) {
        for (const Vector3& a : body->axis) {
            const float d = Vector3::Dot(n, a);
            if (std::fabs(d) > 0.995f) {
                n = d > 0.0f ? a : -a;
                break;
            }
        }
    }
    hit->fraction = cb.m_closestHitFraction;
    hit->normal = n;
    hit->point = FromBt(cb.m_hitPointWorld);
    hit->collider = body ? body->collider : nullptr;
    return true;
}

namespace {

// The gap between two boxes given by their corners (0 when they meet).
float BoxGap(Vector3 loA, Vector3 hiA, Vector3 loB, Vector3 hiB) {
    const Vector3 gap{std::max({0.0f, loA.x - hiB.x, loB.x - hiA.x}),
                      std::max({0.0f, loA.y - hiB.y, loB.y - hiA.y}),
                      std::max({0.0f, loA.z - hiB.z, loB.z - hiA.z})};
    return gap.magnitude();
}

// Clearance beyond which a contact query reports no overlap for sure (its
// distances are far more accurate than this).
constexpr float kSureClearance = 0.01f;

} // namespace

bool PhysicsWorld::ClearOfAll(float radius, float halfHeight, Quaternion rotation, Vector3 position,
                              const Collider* self, int layerMask) {
    const Vector3 axis = rotation * Vector3::up() * std::max(halfHeight - radius, 0.0f);
    const Vector3 a = position + axis;
    const Vector3 b = position - axis;
    const Vector3 reach = Vector3::one() * (radius + 4.0f * kSureClearance);
    found.clear();
    CandidateCollector collector;
    collector.out = &found;
    bullet->broadphase.aabbTest(ToBt(Vector3::Min(a, b) - reach), ToBt(Vector3::Max(a, b) + reach),
                                collector);
    for (const void* p : found) {
        const Body* body = static_cast<const Body*>(p);
        if (!body || body->collider == self || !LayerPasses(body->collider, layerMask)) {
            continue;
        }
        // A lower bound of the distance from the capsule's segment to the body:
        // the gap between the body and the segment's box (in the body's frame
        // for a box).
        float gap = 0.0f;
        if (body->kind == ColliderShape::Kind::Box) {
            Vector3 la, lb;
            for (int k = 0; k < 3; ++k) {
                la[k] = Vector3::Dot(a - body->center, body->axis[k]);
                lb[k] = Vector3::Dot(b - body->center, body->axis[k]);
            }
            gap = BoxGap(Vector3::Min(la, lb), Vector3::Max(la, lb), -body->halfExtents, body->halfExtents);
        } else if (body->kind == ColliderShape::Kind::Capsule) {
            gap = BoxGap(Vector3::Min(a, b), Vector3::Max(a, b), Vector3::Min(body->p0, body->p1),
                         Vector3::Max(body->p0, body->p1)) -
                  body->radius;
        } else {
            return false; // a mesh: only the full test tells
        }
        if (!std::isfinite(gap) || gap - radius <= kSureClearance) {
            return false;
        }
    }
    return true;
}

Vector3 PhysicsWorld::Depenetrate(float radius, float halfHeight, Quaternion rotation, Vector3 position,
                                  const Collider* self, int layerMask) {
    if (ClearOfAll(radius, halfHeight, rotation, position, self, layerMask)) {
        return {};
    }
    struct Callback final : btCollisionWorld::ContactResultCallback {
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* body = static_cast<const Body*>(object->getUserPointer());
            return body && body->collider != self && LayerPasses(body->collider, mask);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            const float depth = -cp.getDistance();
            if (depth > deepest) {
                deepest = depth;
                // The normal points from the second object to the first.
                const Vector3 n = FromBt(cp.m_normalWorldOnB);
                push = a->getCollisionObject() == probe ? n : -n;
            }
            return 0;
        }
        const btCollisionObject* probe = nullptr;
        const Collider* self = nullptr;
        int mask = 0;
        float deepest = 0.0f;
        Vector3 push;
    };
    btCapsuleShape shape(radius, 2.0f * std::max(halfHeight - radius, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    Vector3 total;
    for (int pass = 0; pass < 4; ++pass) {
        probe.setWorldTransform(ToBt(position + total, rotation));
        Callback cb;
        cb.probe = &probe;
        cb.self = self;
        cb.mask = layerMask;
        bullet->world.contactTest(&probe, cb);
        if (cb.deepest <= 1e-5f) {
            break;
        }
        total += cb.push.normalized() * (cb.deepest + 1e-4f);
    }
    return total;
}

} // namespace engine
