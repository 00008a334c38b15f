#pragma once
// The CPU half of drawing a frame: every visible renderer of the world is
// culled against the camera, turned into instances and merged into batches
// (same mesh, sub-mesh, texture and state = one instanced draw call). Opaque
// batches come first, then ground decals (blob shadows, puddles, footprints),
// then transparent surfaces sorted back to front; neighbours in that order
// that share a key still merge. No GL here: tests and benchmarks build plans
// without a window.
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PropLooks.h"

#include <cstdint>
#include <vector>

namespace engine {

class World;
class Camera;
class LevelProp;
class MeshRenderer;
class SpriteRenderer;

/// Per-instance data as the shader reads it.
struct InstanceData {
    float model[16];
    float color[4];
    float uvOffsetScale[4]; // offset.xy, scale.xy
};

/// What decides whether two draws can merge.
struct BatchKey {
    RenderQueue queue = RenderQueue::Opaque;
    int layer = 0; // within a queue, lower layers draw first (decals: level, sprites, shadows)
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Texture2D* texture = nullptr;
    uint8_t flags = 0; // Material state bits (unlit, double sided, additive, fresnel)

    static uint8_t FlagsOf(const Material& m) {
        return static_cast<uint8_t>((m.unlit ? 1 : 0) | (m.doubleSided ? 2 : 0) | (m.additive ? 4 : 0) |
                                    (m.fresnel ? 8 : 0));
    }
    bool operator==(const BatchKey& o) const {
        return queue == o.queue && layer == o.layer && mesh == o.mesh && subMesh == o.subMesh &&
               texture == o.texture && flags == o.flags;
    }
    bool operator<(const BatchKey& o) const;
};

/// One draw before batching.
struct DrawItem {
    BatchKey key;
    const MeshPtr* meshRef = nullptr; // keeps the mesh named for the GPU cache
    const TexturePtr* textureRef = nullptr;
    InstanceData instance;
    float depth = 0.0f; // distance along the camera's view
    uint32_t order = 0; // gathering order: ties keep it
};

struct DrawBatch {
    BatchKey key;
    MeshPtr mesh;
    TexturePtr texture;
    int firstInstance = 0;
    int instanceCount = 0;
    int triangles = 0; // for all instances
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int instances = 0;
    int culled = 0;
};

struct FramePlan {
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 cameraPosition{};
    Color background{0.55f, 0.8f, 0.95f, 1};
    Vector3 lightDirection{0.3f, -1.0f, 0.4f};
    Color lightColor{1, 1, 1, 1};
    Color ambientSky{0.6f, 0.65f, 0.75f, 1};
    Color ambientGround{0.4f, 0.37f, 0.35f, 1};
    float rimStrength = 0.15f;
    std::vector<DrawBatch> batches;
    std::vector<InstanceData> instances;
    RenderStats stats;
    bool hasCamera = false;
    /// The sort order of one draw item, as plain integers compared in turn.
    struct SortRecord {
        uint64_t group;    // queue, then layer (opaque, decals) or far-to-near depth (transparent)
        uintptr_t mesh;    // 0 for transparent items
        uint64_t subMesh;  // 0 for transparent items
        uintptr_t texture; // 0 for transparent items
        uint64_t tail;     // state flags, then gathering order
        uint32_t item;     // index into the gathered items
    };
    std::vector<SortRecord> sortScratch; // reused between frames
};

class FrameBuilder {
public:
    FrameBuilder();
    /// Height of the ground blob shadows are laid on (metres).
    float groundHeight = 0.0f;

    /// Gathers, culls and batches every enabled renderer, sprite and level prop of the world
    /// (their registries) as seen by `camera` (Camera::main() when null). The plan is reused
    /// between frames; a steady frame allocates nothing.
    void Build(World& world, Camera* camera, float aspect, FramePlan& plan);

    /// Orders gathered items (opaque and decals by key, transparent back to front) and merges
    /// neighbours with equal keys. Public for tests.
    static void SortAndBatch(std::vector<DrawItem>& items, FramePlan& plan);

private:
    void AddItem(const BatchKey& key, const MeshPtr* mesh, const TexturePtr* texture, const Matrix4x4& model,
                 Color color, Vector2 uvOffset, Vector2 uvScale);
    void AddBlobShadow(Vector3 position, float radius);
    void AddMeshDraws(const MeshPtr& mesh, const std::vector<MaterialPtr>& materials, const Matrix4x4& model,
                      bool firstMaterialOnly);
    void AddRenderer(const MeshRenderer& renderer);
    void AddSprite(const SpriteRenderer& sprite, const Quaternion& cameraRotation);
    void AddProp(const LevelProp& prop);
    bool Visible(const Bounds& worldBounds) const;

    std::vector<DrawItem> items;
    float planes[6][4] = {};
    Vector3 cameraPosition{};
    Vector3 cameraForward{0, 0, 1};
    uint32_t nextOrder = 0;
    int culledCount = 0;
    MeshPtr shadowDisc;
    TexturePtr shadowTexture;
    MeshPtr spriteQuad;
    PropLooks propLooks;
};

} // namespace engine
