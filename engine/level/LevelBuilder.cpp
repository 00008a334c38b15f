/*
 * Turns prop descriptions into scene objects and, separately, into a navigation mesh. BuildNavMesh
 * gathers the solid props into one geometry, looks for a mesh built from equal geometry, and on a
 * miss runs the builder and stores the result. The cache is shared by the whole process; its lock
 * is held for the look-up and for the insert but not during the build, so workers can build at the
 * same time.
 */
#include "engine/level/LevelBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

// Built meshes by the exact geometry they came from. A match reloads its level
// every time; the mesh is immutable and the build deterministic, so an equal
// geometry shares the mesh built before. Guarded: builds run on worker threads.
struct MeshCacheEntry {
    // Full copies of the input rather than a hash, so two different geometries can never be taken
    // for the same one.
    std::vector<float> vertices;
    std::vector<int> indices;
    std::shared_ptr<NavMeshData> mesh;
};
constexpr size_t kMeshCacheSize = 32;

std::mutex& MeshCacheLock() {
    static std::mutex lock;
    return lock;
}

std::vector<MeshCacheEntry>& MeshCache() {
    static std::vector<MeshCacheEntry> cache;
    return cache;
}

std::shared_ptr<NavMeshData> CachedMesh(const NavMeshGeometry& geometry) {
    std::lock_guard<std::mutex> hold(MeshCacheLock());
    std::vector<MeshCacheEntry>& cache = MeshCache();
    for (size_t i = 0; i < cache.size(); ++i) {
        // The comparison is exact: the slightest change to a coordinate, or the same props in an
        // order that changes the arrays, is a miss. Build settings are not part of the key, which
        // holds because BuildNavMesh uses one fixed set; settings that vary would have to be
        // compared too.
        if (cache[i].indices == geometry.indexData() && cache[i].vertices == geometry.vertexData()) {
            // Most recent first: the oldest goes when the cache is full.
            std::rotate(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(i),
                        cache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            // With entries A, B, C and a match on C, the order is now C, A, B.
            return cache.front().mesh;
        }
    }
    return nullptr;
}

void RememberMesh(const NavMeshGeometry& geometry, std::shared_ptr<NavMeshData> mesh) {
    std::lock_guard<std::mutex> hold(MeshCacheLock());
    std::vector<MeshCacheEntry>& cache = MeshCache();
    // Evicting before the insert keeps the cache at 32 entries or fewer; the last entry is the
    // least recently used.
    if (cache.size() == kMeshCacheSize) {
        cache.pop_back();
    }
    cache.insert(cache.begin(), MeshCacheEntry{geometry.vertexData(), geometry.indexData(), std::move(mesh)});
}

} // namespace

GameObject* LevelBuilder::CreateProp(const LevelPropDesc& desc, Transform* parent) {
    GameObject* object = GameObject::Create(desc.name, parent);
    object->transform()->SetPosition(desc.center);
    object->transform()->SetRotation(Quaternion::Euler({0.0f, desc.yawDegrees, 0.0f}));
    auto* prop = object->AddComponent<LevelProp>();
    prop->shape = desc.shape;
    prop->size = desc.size;
    prop->color = desc.color;
    prop->style = desc.style;
    prop->castsShadow = desc.castsShadow;
    prop->transparent = desc.transparent;
    if (desc.solid) {
        object->layer = Layers::Level;
        auto* box = object->AddComponent<BoxCollider>();
        // The size goes to the collider and the prop, not to the transform's scale; scaling the
        // object as well would apply it twice.
        box->size = desc.size;
    }
    return object;
}

GameObject* LevelBuilder::CreateMarker(const std::string& name, Vector3 position, Transform* parent) {
    GameObject* object = GameObject::Create(name, parent);
    object->transform()->SetPosition(position);
    return object;
}

void LevelBuilder::AddToNavMesh(const std::vector<LevelPropDesc>& props, NavMeshGeometry& geometry) {
    for (const LevelPropDesc& p : props) {
        if (p.solid) {
            geometry.AddBox(p.center, p.size, p.yawDegrees);
        }
    }
}

NavMeshBuildSettings LevelBuilder::CharacterNavMeshSettings() {
    NavMeshBuildSettings s;
    s.agentRadius = 0.5f;
    s.agentHeight = 2.0f;
    s.agentMaxClimb = 0.3f;
    s.agentMaxSlope = 45.0f;
    return s;
}

Result<std::shared_ptr<NavMeshData>> LevelBuilder::BuildNavMesh(const std::vector<LevelPropDesc>& props) {
    NavMeshGeometry geometry;
    AddToNavMesh(props, geometry);
    if (std::shared_ptr<NavMeshData> known = CachedMesh(geometry)) {
        return known;
    }
    std::string error;
    std::shared_ptr<NavMeshData> mesh = NavMeshBuilder::Build(geometry, CharacterNavMeshSettings(), &error);
    // A failure is not remembered, so the next call with the same props builds again.
    if (!mesh) {
        return Result<std::shared_ptr<NavMeshData>>::Fail(error.empty() ? "the mesh builder gave no mesh"
                                                                        : error);
    }
    RememberMesh(geometry, mesh);
    return mesh;
}

} // namespace engine
