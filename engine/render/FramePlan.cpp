/*
 * Turns the world's renderers, sprites and props into a sorted list of instanced batches for one
 * camera. Build first sets the camera position, forward and frustum planes, which the Add methods
 * then read to cull and to measure depth. Those methods append to one shared item list, and
 * SortAndBatch orders it and writes runs of equal keys into the plan. Items hold pointers to the
 * owners' mesh and texture handles, so nothing they point at may change or go away until batching
 * has copied the handles.
 */
#include "engine/render/FramePlan.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/level/LevelProp.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Props keep layer 0 among the decals, so sprites draw over them and shadows over both.
constexpr int kShadowLayer = 2;
constexpr int kSpriteLayer = 1;

TexturePtr MakeShadowTexture() {
    const int n = 64;
    auto tex = std::make_shared<Texture2D>(n, n, Color::clear(), "BlobShadow");
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                        dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Alpha falls smoothly from the centre to nothing at the inscribed circle: halfway
            // out, a is 0.5 and the alpha is 0.25 * 2 = 0.5. The corners lie beyond radius 1 and
            // clamp to zero.
            const float a = Mathf::Clamp01(1.0f - r);
            tex->SetPixel(x, y, {0, 0, 0, a * a * (3 - 2 * a)});
        }
    }
    tex->repeat = false;
    tex->Apply();
    return tex;
}

// The matrix with its basis columns scaled: model * Scale(s), without the multiply.
Matrix4x4 ScaleColumns(const Matrix4x4& model, Vector3 s) {
    Matrix4x4 out = model;
    // Storage is column by column, so elements 12 to 14, the translation, stay as they are.
    for (int r = 0; r < 3; ++r) {
        out.m[r] *= s.x;
        out.m[4 + r] *= s.y;
        out.m[8 + r] *= s.z;
    }
    return out;
}

// A depth as an unsigned key with the same order (both zeros equal).
uint32_t DepthKey(float depth) {
    uint32_t bits = 0;
    const float d = depth == 0.0f ? 0.0f : depth;
    std::memcpy(&bits, &d, sizeof bits);
    // Float bits of positive numbers already rise with the value, while those of negative numbers
    // run backwards. Inverting the negatives and setting the top bit of the rest puts both in one
    // rising range: -1 becomes 0x407fffff, 0 becomes 0x80000000 and 1 becomes 0xbf800000.
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

float ColumnLength(const Matrix4x4& m, int column) {
    const float* c = m.m + static_cast<ptrdiff_t>(column) * 4;
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

} // namespace

bool BatchKey::operator<(const BatchKey& o) const {
    if (queue != o.queue) {
        return queue < o.queue;
    }
    if (layer != o.layer) {
        return layer < o.layer;
    }
    // std::less gives unrelated pointers a consistent order, which a plain < does not promise. The
    // order follows addresses, so it groups equal meshes but carries no other meaning.
    if (mesh != o.mesh) {
        return std::less<>()(mesh, o.mesh);
    }
    if (subMesh != o.subMesh) {
        return subMesh < o.subMesh;
    }
    if (texture != o.texture) {
        return std::less<>()(texture, o.texture);
    }
    return flags < o.flags;
}

// One disc, one shadow texture and one quad serve every shadow and sprite, so their keys can match
// and merge. They are members because draw items point at these handles.
FrameBuilder::FrameBuilder()
    : shadowDisc(std::make_shared<Mesh>(Primitives::Disc(0.5f, 20))), shadowTexture(MakeShadowTexture()),
      spriteQuad(std::make_shared<Mesh>(Primitives::Quad({1, 1}))) {}

// Tests the sphere around the box rather than the box itself. This is cheap and never drops a box
// that reaches into the view, though it may keep one just outside. The planes must have unit
// normals, or their distances could not be compared with the radius.
bool FrameBuilder::Visible(const Bounds& b) const {
    const float radius = b.extents.magnitude();
    for (const auto& p : planes) {
        if (p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3] < -radius) {
            return false;
        }
    }
    return true;
}

// Keeps the addresses of the mesh and texture handles, not copies, so callers must pass handles
// that outlive the batching step, never a local one.
void FrameBuilder::AddItem(const BatchKey& key, const MeshPtr* mesh, const TexturePtr* texture,
                           const Matrix4x4& model, Color color, Vector2 uvOffset, Vector2 uvScale) {
    DrawItem& item = items.emplace_back();
    item.key = key;
    item.meshRef = mesh;
    item.textureRef = texture;
    std::memcpy(item.instance.model, model.m, sizeof(model.m));
    item.instance.color[0] = color.r;
    item.instance.color[1] = color.g;
    item.instance.color[2] = color.b;
    item.instance.color[3] = color.a;
    item.instance.uvOffsetScale[0] = uvOffset.x;
    item.instance.uvOffsetScale[1] = uvOffset.y;
    item.instance.uvOffsetScale[2] = uvScale.x;
    item.instance.uvOffsetScale[3] = uvScale.y;
    // Depth is measured to the model's origin, not to its nearest point, so large transparent
    // surfaces sort by where their origin lies.
    const Vector3 centre{model.m[12], model.m[13], model.m[14]};
    item.depth = Vector3::Dot(centre - cameraPosition, cameraForward);
    item.order = nextOrder++;
}

void FrameBuilder::AddBlobShadow(Vector3 position, float radius) {
    // A position below the ground counts as resting on it. Shadows shrink and fade with height and
    // vanish at 4 metres: with radius 1 at height 2, fade is 0.5, the diameter 2 * 0.9 = 1.8 and
    // the alpha 0.21.
    const float height = std::max(0.0f, position.y - groundHeight);
    const float fade = Mathf::Clamp01(1.0f - height / 4.0f);
    if (fade <= 0.0f || radius <= 0.0f) {
        return;
    }
    const float d = radius * 2.0f * (0.8f + 0.2f * fade);
    // Lifted slightly so the disc does not share a plane with the ground and flicker against it.
    const Vector3 at{position.x, groundHeight + 0.02f, position.z};
    if (!Visible(Bounds(at, {d, 0.01f, d}))) {
        return;
    }
    BatchKey key;
    key.queue = RenderQueue::Decal;
    key.layer = kShadowLayer;
    key.mesh = shadowDisc.get();
    key.texture = shadowTexture.get();
    key.flags = 1; // unlit
    Matrix4x4 model;
    model.m[0] = d;
    model.m[10] = d;
    model.m[12] = at.x;
    model.m[13] = at.y;
    model.m[14] = at.z;
    AddItem(key, &shadowDisc, &shadowTexture, model, {0.05f, 0.08f, 0.2f, 0.42f * fade}, {0, 0}, {1, 1});
}

// Adds one item per sub-mesh, or just sub-mesh 0 when firstMaterialOnly is set. The materials must
// not be empty, since the slot below would become -1; AddRenderer checks this first.
void FrameBuilder::AddMeshDraws(const MeshPtr& mesh, const std::vector<MaterialPtr>& materials,
                                const Matrix4x4& model, bool firstMaterialOnly) {
    const int subCount = firstMaterialOnly ? 1 : std::max(1, static_cast<int>(mesh->subMeshes().size()));
    for (int s = 0; s < subCount; ++s) {
        // Sub-meshes beyond the last material reuse it: three sub-meshes with two materials take
        // slots 0, 1 and 1.
        const size_t slot = static_cast<size_t>(std::min(s, static_cast<int>(materials.size()) - 1));
        const Material* m = materials[slot].get();
        if (!m || m->color.a <= 0.0f) {
            continue;
        }
        BatchKey key;
        key.queue = m->queue;
        key.mesh = mesh.get();
        key.subMesh = s;
        key.flags = BatchKey::FlagsOf(*m);
        const TexturePtr* texture = &m->mainTexture;
        Vector2 offset = m->mainTextureOffset, scale = m->mainTextureScale;
        if (*texture && (*texture)->atlas) {
            // Draw from the shared atlas: its rectangle composed with the material's own offset and scale.
            const Texture2D& t = **texture;
            // With an atlas offset of 0.5 and scale of 0.25, a material offset of 0.5 and scale of
            // 2 become offset 0.5 + 0.125 = 0.625 and scale 0.5.
            offset = t.atlasOffset + Vector2{t.atlasScale.x * offset.x, t.atlasScale.y * offset.y};
            scale = {t.atlasScale.x * scale.x, t.atlasScale.y * scale.y};
            texture = &t.atlas;
        }
        // The key names the atlas when there is one, so materials with different pictures on the
        // same atlas can share a batch.
        key.texture = texture->get();
        AddItem(key, &mesh, texture, model, m->color, offset, scale);
    }
}

void FrameBuilder::AddRenderer(const MeshRenderer& r) {
    const Matrix4x4& model = r.transform()->localToWorldMatrix();
    // Handled before the material and visibility checks, because a shadow can be in view while its
    // body is not, and a renderer without materials can still cast one.
    if (r.blobShadowRadius > 0.0f) {
        AddBlobShadow({model.m[12], model.m[13], model.m[14]}, r.blobShadowRadius);
    }
    if (r.materials.empty()) {
        return; // nothing to draw with (an invisible body)
    }
    const MeshFilter* filter = r.filter();
    if (filter && filter->mesh && filter->mesh->drawable()) {
        if (Visible(filter->mesh->bounds().Transformed(model))) {
            AddMeshDraws(filter->mesh, r.materials, model, false);
        } else {
            ++culledCount;
        }
    }
    // Each part follows its own bone's matrix and is culled by itself, so a figure at the edge of
    // the view may be drawn in part.
    for (const auto& part : r.boneParts) {
        GameObject* bone = part.bone.get();
        if (!bone || !bone->activeInHierarchy() || !part.mesh || !part.mesh->drawable()) {
            continue;
        }
        const Matrix4x4& partModel = bone->transform()->localToWorldMatrix();
        if (!Visible(part.mesh->bounds().Transformed(partModel))) {
            ++culledCount;
            continue;
        }
        AddMeshDraws(part.mesh, r.materials, partModel, true);
    }
}

void FrameBuilder::AddSprite(const SpriteRenderer& sr, const Quaternion& cameraRotation) {
    if (sr.color.a <= 0.0f) {
        return;
    }
    const Transform* t = sr.transform();
    const Vector3 quad{sr.size.x, sr.size.y, 1};
    // A billboard takes the camera's rotation in place of its own but keeps its world position and
    // scale; other sprites use their full matrix. Either way the sprite's size stretches the
    // shared unit quad.
    const Matrix4x4 model =
        sr.billboard ? Matrix4x4::TRS(t->position(), cameraRotation, Vector3::Scale(t->lossyScale(), quad))
                     : ScaleColumns(t->localToWorldMatrix(), quad);
    if (!Visible(spriteQuad->bounds().Transformed(model))) {
        ++culledCount;
        return;
    }
    BatchKey key;
    key.queue = sr.queue;
    key.layer = sr.queue == RenderQueue::Decal ? kSpriteLayer : 0;
    key.mesh = spriteQuad.get();
    key.texture = sr.sprite.get();
    key.flags = 1 | 2; // unlit, double sided
    AddItem(key, &spriteQuad, &sr.sprite, model, sr.color, {0, 0}, {1, 1});
}

void FrameBuilder::AddProp(const LevelProp& prop) {
    const PropLook& look = propLooks.For(prop);
    const Matrix4x4 model = ScaleColumns(prop.transform()->localToWorldMatrix(), look.meshScale);
    // The product of the axis lengths is near zero as soon as one axis collapses. Leaving here,
    // ahead of the shadow, means such a prop casts none and is not counted as culled.
    if (ColumnLength(model, 0) * ColumnLength(model, 1) * ColumnLength(model, 2) < 1e-9f) {
        return; // flattened to nothing (a closed light shaft)
    }
    const Vector3 position{model.m[12], model.m[13], model.m[14]};
    if (look.shadowRadius > 0.0f) {
        // The shadow height is measured from the underside: a prop 2 metres tall centred 1 metre
        // above the ground has height 0 and a full shadow.
        AddBlobShadow({position.x, position.y - prop.size.y * 0.5f, position.z}, look.shadowRadius);
    }
    if (!Visible(look.mesh->bounds().Transformed(model))) {
        ++culledCount;
        return;
    }
    BatchKey key;
    key.queue = look.queue;
    key.mesh = look.mesh.get();
    key.texture = look.texture.get();
    key.flags =
        static_cast<uint8_t>((look.unlit ? 1 : 0) | (look.doubleSided ? 2 : 0) | (look.additive ? 4 : 0));
    // The look lives in the table as long as this builder, so items may point at its mesh and texture.
    AddItem(key, &look.mesh, &look.texture, model, prop.color.WithAlpha(prop.color.a * look.alpha), {0, 0},
            look.uvScale);
}

void FrameBuilder::Build(World& world, Camera* camera, float aspect, FramePlan& plan) {
    // Clearing keeps the vectors' capacity, which lets a reused plan avoid new allocations. It
    // must also come before the camera check, so that a frame without a camera ends up empty
    // instead of repeating the last one.
    items.clear();
    nextOrder = 0;
    culledCount = 0;
    plan.batches.clear();
    plan.instances.clear();
    plan.stats = {};
    if (!camera) {
        camera = Camera::main();
    }
    plan.hasCamera = camera != nullptr;
    if (!camera) {
        return;
    }
    // Must be set before the projection matrix is read, as that is computed from it.
    camera->aspect = aspect;
    plan.view = camera->worldToCameraMatrix();
    plan.projection = camera->projectionMatrix();
    plan.background = camera->backgroundColor;
    cameraPosition = camera->transform()->position();
    cameraForward = camera->transform()->forward();
    const Quaternion cameraRotation = camera->transform()->rotation();
    plan.cameraPosition = cameraPosition;
    const Matrix4x4 vp = plan.projection * plan.view;
    // Extracts the six frustum planes from the rows of the combined matrix. A point is inside when
    // -w <= x <= w in clip space, and likewise for y and z, so row 3 plus or minus row i gives a
    // plane that is positive inside. For i = 0, the first plane is w + x >= 0 and the second w - x
    // >= 0.
    for (int i = 0; i < 3; ++i) {
        for (int s = 0; s < 2; ++s) {
            float* p = planes[i * 2 + s];
            const float sign = s == 0 ? 1.0f : -1.0f;
            for (int c = 0; c < 4; ++c) {
                p[c] = vp.At(3, c) + sign * vp.At(i, c);
            }
            // Scales the plane to a unit normal so that Visible gets distances in world units; a
            // degenerate plane is left unscaled.
            const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            for (int c = 0; c < 4; ++c) {
                p[c] /= len > 0 ? len : 1.0f;
            }
        }
    }

    const auto* lights = world.FindService<Registry<Light>>();
    if (const Light* light = lights && lights->size() > 0 ? (*lights)[0] : nullptr) {
        plan.lightDirection = light->transform()->forward();
        // Intensity is folded into the colour here, as the plan has no field for it.
        plan.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                           light->color.b * light->intensity, 1};
        plan.ambientSky = light->ambientSky;
        plan.ambientGround = light->ambientGround;
        plan.rimStrength = light->rimStrength;
    } else { // the defaults, not what a light that is gone left in the reused plan
        const FramePlan unlit;
        plan.lightDirection = unlit.lightDirection;
        plan.lightColor = unlit.lightColor;
        plan.ambientSky = unlit.ambientSky;
        plan.ambientGround = unlit.ambientGround;
        plan.rimStrength = unlit.rimStrength;
    }

    // Renderers, then sprites, then props: this gathering order settles ties between items that
    // otherwise sort alike.
    if (const auto* renderers = world.FindService<Registry<MeshRenderer>>()) {
        for (MeshRenderer* r : renderers->all()) {
            AddRenderer(*r);
        }
    }
    if (const auto* sprites = world.FindService<Registry<SpriteRenderer>>()) {
        for (SpriteRenderer* sr : sprites->all()) {
            AddSprite(*sr, cameraRotation);
        }
    }
    if (const auto* props = world.FindService<Registry<LevelProp>>()) {
        for (LevelProp* prop : props->all()) {
            AddProp(*prop);
        }
    }

    SortAndBatch(items, plan);
    // Set last because the builder keeps this count itself; SortAndBatch fills in the other
    // totals.
    plan.stats.culled = culledCount;
}

// Appends to the plan and adds to its totals, so the caller must have cleared batches, instances
// and stats, as Build does.
void FrameBuilder::SortAndBatch(std::vector<DrawItem>& items, FramePlan& plan) {
    // Sort small records of integers, not the (large) items: the same order as comparing keys
    // (queue, layer, mesh, sub-mesh, texture, flags) or, for transparent items, depth far to
    // near, with the gathering order breaking ties.
    std::vector<FramePlan::SortRecord>& order = plan.sortScratch;
    order.resize(items.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
        const DrawItem& item = items[i];
        const BatchKey& k = item.key;
        FramePlan::SortRecord& r = order[i];
        r.item = i;
        // The queue takes the top byte, so it outranks the layer or depth held in the low 32 bits.
        const uint64_t queue = static_cast<uint64_t>(k.queue) << 56;
        if (k.queue == RenderQueue::Transparent) {
            // Inverting the key makes the farthest item sort first. The mesh and texture fields
            // are zeroed so that equal depths fall straight through to the gathering order.
            r.group = queue | (~DepthKey(item.depth) & 0xffffffffu);
            r.mesh = 0;
            r.subMesh = 0;
            r.texture = 0;
            r.tail = item.order;
        } else {
            // The bias moves negative layers into the unsigned range in order: layer -1 gives
            // 0x3fffffff, just below 0x40000000 for layer 0.
            r.group = queue | static_cast<uint32_t>(k.layer + (1 << 30)); // layers may be negative
            r.mesh = reinterpret_cast<uintptr_t>(k.mesh);
            r.subMesh = static_cast<uint32_t>(k.subMesh);
            r.texture = reinterpret_cast<uintptr_t>(k.texture);
            r.tail = (static_cast<uint64_t>(k.flags) << 32) | item.order;
        }
    }
    // std::sort does not keep equal elements in place, so the gathering order inside the tail is
    // what makes the result repeatable.
    std::sort(order.begin(), order.end(), [](const FramePlan::SortRecord& a, const FramePlan::SortRecord& b) {
        if (a.group != b.group) {
            return a.group < b.group;
        }
        if (a.mesh != b.mesh) {
            return a.mesh < b.mesh;
        }
        if (a.subMesh != b.subMesh) {
            return a.subMesh < b.subMesh;
        }
        if (a.texture != b.texture) {
            return a.texture < b.texture;
        }
        return a.tail < b.tail;
    });
    plan.instances.reserve(items.size());
    for (const FramePlan::SortRecord& record : order) {
        const DrawItem& item = items[record.item];
        // Only the latest batch is compared, so equal keys merge just when the sort made them
        // neighbours. Transparent items A, B, A stay three batches, since joining the two A's
        // would break the back-to-front order.
        if (plan.batches.empty() || !(plan.batches.back().key == item.key)) {
            DrawBatch& b = plan.batches.emplace_back();
            b.key = item.key;
            // The handle is copied here, so the batch shares ownership of its mesh and no longer
            // depends on the item's pointer.
            b.mesh = item.meshRef ? *item.meshRef : nullptr;
            b.texture = item.textureRef ? *item.textureRef : nullptr;
            b.firstInstance = static_cast<int>(plan.instances.size());
        }
        DrawBatch& b = plan.batches.back();
        // Instances are stored in batch order, so firstInstance and instanceCount describe one
        // unbroken range.
        plan.instances.push_back(item.instance);
        ++b.instanceCount;
    }
    // Runs after merging, when the instance counts are final.
    for (DrawBatch& b : plan.batches) {
        int indexCount = 0;
        if (b.key.mesh) {
            const auto& subs = b.key.mesh->subMeshes();
            // A mesh without a matching sub-mesh entry counts its whole index list.
            indexCount = b.key.subMesh < static_cast<int>(subs.size())
                             ? subs[static_cast<size_t>(b.key.subMesh)].indexCount
                             : static_cast<int>(b.key.mesh->triangles().size());
        }
        // For example, 36 indices and 10 instances make 12 * 10 = 120 triangles.
        b.triangles = indexCount / 3 * b.instanceCount;
        plan.stats.triangles += b.triangles;
        plan.stats.instances += b.instanceCount;
    }
    plan.stats.drawCalls = static_cast<int>(plan.batches.size());
}

} // namespace engine
