/*
 * Turns a frame plan into OpenGL calls. RenderFrame first has EnsureGl make the context's own
 * objects, then lets the FrameBuilder fill the plan, sets the uniforms shared by the frame,
 * streams the instances into one buffer and walks the batches in plan order. Upload and TextureId
 * read gl, so they may run only after EnsureGl has succeeded; they refill a cached GPU copy when
 * its version differs from the source's. Attributes 0 to 3 are laid out once per vertex array,
 * while 4 to 9 are pointed at each batch's part of the instance buffer just before its draw.
 */
#include "engine/render/Renderer.h"

#include "engine/app/GlShader.h"
#include "engine/app/Window.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Shaders.h"

#include <algorithm>
#include <cstddef>
#include <epoxy/gl.h>
#include <string>
#include <vector>

namespace engine {

// Objects tied to one GL context, replaced as a whole when the context changes. A program of 0
// marks a context where the shader build failed.
struct Renderer::Gl {
    GLuint program = 0;
    GLuint instanceBuffer = 0;
    // In bytes, not instances.
    size_t instanceCapacity = 0;
    GLuint white = 0;
    // GL ignores writes to location -1, so a uniform the linker dropped needs no special case.
    GLint uViewProjection = -1, uLightDirection = -1, uLightColor = -1, uAmbientSky = -1, uAmbientGround = -1,
          uCameraPosition = -1, uFogColor = -1, uRim = -1, uUnlit = -1, uFresnel = -1, uTexture = -1;
};

namespace {

// GL takes byte offsets into the bound buffer as pointers.
const void* BufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes); // NOLINT(performance-no-int-to-ptr)
}

// Twelve floats without padding, 48 bytes. The field order must match the array filled in Upload,
// and the fields feed attribute locations 0 to 3 of kLitVertex.
struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};
constexpr size_t kPackedFloats = sizeof(PackedVertex) / sizeof(float);

// Takes auto because GpuMesh is a private type of Renderer that a free function cannot name.
void DeleteMesh(const auto& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
}

void DeleteTexture(const auto& t) {
    glDeleteTextures(1, &t.id);
}

} // namespace

// Defined here because unique_ptr needs the complete Gl type to destroy it, and the header only
// declares it.
Renderer::~Renderer() = default;

// Attaching again replaces the earlier system, so a world is never drawn by two systems of the
// same renderer. A systemId of 0 means not attached yet.
Renderer& Renderer::Attach(World& world, Window& window) {
    Renderer& r = world.Service<Renderer>();
    if (r.systemId != 0) {
        r.world->RemoveSystem(r.systemId);
    }
    r.world = &world;
    r.window = &window;
    // The lambda refers to the service object itself, so that object must stay at its address
    // while the system is registered.
    r.systemId = world.AddSystem(SystemSlot::SceneRenderer, [&r] { r.RenderFrame(); });
    return r;
}

Renderer* Renderer::Of(World& world) {
    Renderer* r = world.FindService<Renderer>();
    // The service may exist without having been attached; a null window tells the two apart.
    return r && r->window ? r : nullptr;
}

// Returns whether the scene program is usable. After a failed build, later calls in the same
// context return false at once instead of compiling again every frame.
bool Renderer::EnsureGl() {
    if (gl && glGeneration == window->contextGeneration()) {
        return gl->program != 0;
    }
    // A new (or recreated) context: every GPU object is made again.
    meshes.Clear();
    // No delete callback is passed: the old ids belong to the previous context, and the same
    // numbers may name other objects in the new one.
    textures.Clear();
    gl = std::make_unique<Gl>();
    // Stored before the build so that a failure is remembered for this context too.
    glGeneration = window->contextGeneration();
    const std::string header = Shaders::Header(Shaders::Dialect::Glsl330);
    const GLuint p =
        BuildShaderProgram(header + Shaders::kLitVertex, header + Shaders::kLitFragment, "scene");
    if (!p) {
        return false;
    }
    gl->program = p;
#ifndef NDEBUG
    // Where the desktop driver also takes GLSL ES 3.00 (GL_ARB_ES3_compatibility), make sure
    // the phone dialect of the same sources still compiles.
    if (epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) {
        const std::string es = Shaders::Header(Shaders::Dialect::GlslEs300);
        for (const auto& [type, source] : {std::pair{GL_VERTEX_SHADER, Shaders::kLitVertex},
                                           std::pair{GL_FRAGMENT_SHADER, Shaders::kLitFragment}}) {
            // Only a check: a failure here does not keep the desktop program from being used.
            if (GLuint s = CompileShader(static_cast<GLenum>(type), es + source, "scene (GLSL ES)")) {
                glDeleteShader(s);
            }
        }
    }
#endif
    gl->uViewProjection = glGetUniformLocation(p, "uViewProjection");
    gl->uLightDirection = glGetUniformLocation(p, "uLightDirection");
    gl->uLightColor = glGetUniformLocation(p, "uLightColor");
    gl->uAmbientSky = glGetUniformLocation(p, "uAmbientSky");
    gl->uAmbientGround = glGetUniformLocation(p, "uAmbientGround");
    gl->uCameraPosition = glGetUniformLocation(p, "uCameraPosition");
    gl->uFogColor = glGetUniformLocation(p, "uFogColor");
    gl->uRim = glGetUniformLocation(p, "uRim");
    gl->uUnlit = glGetUniformLocation(p, "uUnlit");
    gl->uFresnel = glGetUniformLocation(p, "uFresnel");
    gl->uTexture = glGetUniformLocation(p, "uTexture");
    glGenBuffers(1, &gl->instanceBuffer);
    // One white texel multiplies colours by 1, so batches without a texture can use the same
    // shader.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &gl->white);
    glBindTexture(GL_TEXTURE_2D, gl->white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Finds or makes the GPU copy of a mesh. It may leave another vertex array and array buffer bound,
// so callers must bind what they need afterwards. A new slot holds version 0, so the first fill
// relies on the mesh's version being different.
Renderer::GpuMesh& Renderer::Upload(const MeshPtr& mesh) {
    GpuMesh& slot = meshes.Get(mesh, [](const GpuMesh& m) { DeleteMesh(m); });
    if (slot.vao == 0) {
        glGenVertexArrays(1, &slot.vao);
        glGenBuffers(1, &slot.vbo);
        glGenBuffers(1, &slot.ibo);
        glBindVertexArray(slot.vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
        // The vertex array remembers this index buffer binding, so a draw only has to bind the
        // vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ibo);
        const GLsizei stride = sizeof(PackedVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(offsetof(PackedVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(PackedVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(PackedVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(PackedVertex, color)));
        // Divisor 1 advances these once per instance instead of per vertex. Their pointers are set
        // per batch in RenderFrame.
        for (int i = 4; i <= 9; ++i) {
            glEnableVertexAttribArray(static_cast<GLuint>(i));
            glVertexAttribDivisor(static_cast<GLuint>(i), 1);
        }
    }
    if (slot.version != mesh->version()) {
        const auto& p = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& t = mesh->uv();
        const auto& c = mesh->colors();
        packedVertices.resize(p.size() * kPackedFloats);
        for (size_t i = 0; i < p.size(); ++i) {
            float* v = packedVertices.data() + i * kPackedFloats;
            // Attribute lists may be shorter than the positions; missing entries get these
            // defaults.
            const Vector3 nn = i < n.size() ? n[i] : Vector3::up();
            const Vector2 uv = i < t.size() ? t[i] : Vector2::zero();
            const Color cc = i < c.size() ? c[i] : Color::white();
            const float packed[kPackedFloats] = {p[i].x, p[i].y, p[i].z, nn.x, nn.y, nn.z,
                                                 uv.x,   uv.y,   cc.r,   cc.g, cc.b, cc.a};
            std::copy_n(packed, kPackedFloats, v);
        }
        const GLenum usage = mesh->dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
        // Must be bound before the index buffer below, which would otherwise be attached to
        // whichever vertex array was current.
        glBindVertexArray(slot.vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
        const size_t vbytes = packedVertices.size() * sizeof(float);
        // A dynamic mesh that fits is rewritten in place. With room for 100 vertices (4800 bytes),
        // 80 vertices (3840) overwrite the start, while 120 (5760) allocate anew and raise the
        // capacity.
        if (mesh->dynamic && vbytes <= slot.vertexCapacity) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), packedVertices.data());
        } else {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), packedVertices.data(), usage);
            slot.vertexCapacity = vbytes;
        }
        const auto& idx = mesh->triangles();
        packedIndices.assign(idx.begin(), idx.end());
        const size_t ibytes = packedIndices.size() * sizeof(GLuint);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ibo);
        if (mesh->dynamic && ibytes <= slot.indexCapacity) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes),
                            packedIndices.data());
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), packedIndices.data(),
                         usage);
            slot.indexCapacity = ibytes;
        }
        slot.version = mesh->version();
    }
    return slot;
}

// Returns the GL id to bind, white for no texture. An upload changes the current texture binding.
unsigned Renderer::TextureId(const TexturePtr& texture) {
    if (!texture) {
        return gl->white;
    }
    GpuTexture& slot = textures.Get(texture, [](const GpuTexture& t) { DeleteTexture(t); });
    if (slot.id == 0) {
        glGenTextures(1, &slot.id);
    }
    if (slot.version != texture->version()) {
        glBindTexture(GL_TEXTURE_2D, slot.id);
        // GL's first row is v = 0 (the bottom); ours is the top.
        const size_t row = static_cast<size_t>(texture->width()) * 4;
        const auto& src = texture->pixels();
        flippedPixels.resize(src.size());
        for (int y = 0; y < texture->height(); ++y) {
            // With height 4, output row 0 comes from source row 3 and output row 3 from source row
            // 0.
            std::copy_n(src.begin() + static_cast<long>(row * static_cast<size_t>(texture->height() - 1 - y)),
                        row, flippedPixels.begin() + static_cast<long>(row * static_cast<size_t>(y)));
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, flippedPixels.data());
        const bool linear = texture->filter == Texture2D::Filter::Linear;
        // Built from level 0, so it has to follow the upload. Filter and wrap below are also set
        // only when the version changes.
        if (texture->mipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        texture->mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                         : (linear ? GL_LINEAR : GL_NEAREST));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        slot.version = texture->version();
    }
    return slot.id;
}

void Renderer::RenderFrame() {
    if (!world || !window || !EnsureGl()) {
        return;
    }
    const int w = window->drawableWidth(), h = window->drawableHeight();
    // Also keeps the aspect ratio below from dividing by zero.
    if (w <= 0 || h <= 0) {
        return;
    }
    builder.Build(*world, nullptr, static_cast<float>(w) / static_cast<float>(h), plan);
    stats = plan.stats;
    // Both sweeps run before the batch loop, so they cannot delete an id already fetched for one
    // of this frame's draws.
    meshes.SweepEvery(120, [](const GpuMesh& m) { DeleteMesh(m); });
    textures.SweepEvery(120, [](const GpuTexture& t) { DeleteTexture(t); });
    glViewport(0, 0, w, h);
    glClearColor(plan.background.r, plan.background.g, plan.background.b, 1.0f);
    // glClear obeys the depth mask, so this depends on depth writes being turned back on at the
    // end of the previous frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!plan.hasCamera || plan.batches.empty()) {
        return;
    }

    glUseProgram(gl->program);
    const Matrix4x4 vp = plan.projection * plan.view;
    glUniformMatrix4fv(gl->uViewProjection, 1, GL_FALSE, vp.m);
    const Vector3 ld = plan.lightDirection.normalized();
    glUniform3f(gl->uLightDirection, ld.x, ld.y, ld.z);
    glUniform3f(gl->uLightColor, plan.lightColor.r, plan.lightColor.g, plan.lightColor.b);
    glUniform3f(gl->uAmbientSky, plan.ambientSky.r, plan.ambientSky.g, plan.ambientSky.b);
    glUniform3f(gl->uAmbientGround, plan.ambientGround.r, plan.ambientGround.g, plan.ambientGround.b);
    glUniform3f(gl->uCameraPosition, plan.cameraPosition.x, plan.cameraPosition.y, plan.cameraPosition.z);
    // Fog uses the clear colour, so distant surfaces fade towards the background.
    glUniform3f(gl->uFogColor, plan.background.r, plan.background.g, plan.background.b);
    glUniform1f(gl->uRim, plan.rimStrength);
    // A sampler takes the texture unit's number, not a texture id.
    glUniform1i(gl->uTexture, 0);
    glActiveTexture(GL_TEXTURE0);

    // Every instance of the frame in one buffer, orphaned each frame.
    glBindBuffer(GL_ARRAY_BUFFER, gl->instanceBuffer);
    const size_t bytes = plan.instances.size() * sizeof(InstanceData);
    if (bytes > gl->instanceCapacity) {
        // Doubling avoids growing every frame: a need of 1000 bytes reserves 2000, and the next
        // growth comes at 2001.
        gl->instanceCapacity = bytes * 2;
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl->instanceCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), plan.instances.data());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW); // left-handed world: clockwise faces are the front
    RenderQueue currentQueue = RenderQueue::Opaque;
    // Forces the state to be set for the first batch even when it is Opaque, the starting value of
    // currentQueue.
    bool first = true;
    for (const DrawBatch& b : plan.batches) {
        if (!b.mesh) {
            continue;
        }
        if (first || b.key.queue != currentQueue) {
            currentQueue = b.key.queue;
            first = false;
            if (currentQueue == RenderQueue::Opaque) {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            } else {
                // Blended surfaces are still depth tested but write no depth, so they don't hide
                // what is drawn after them.
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
            }
        }
        if (currentQueue == RenderQueue::Decal) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Negative offsets pull decals towards the viewer, so they win over the surface they
            // lie on.
            glPolygonOffset(-1.0f, -2.0f);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        // Flag bits: 1 unlit, 2 no culling, 4 additive, 8 fresnel. Flags of 6 give an additive
        // batch drawn from both sides.
        if (b.key.flags & 4) {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else {
            // Alpha has its own factors so an opaque target stays opaque: source 0.5 over 1 gives
            // 0.5 + 0.5 = 1, where SRC_ALPHA would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        if (b.key.flags & 2) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        glUniform1i(gl->uUnlit, (b.key.flags & 1) ? 1 : 0);
        glUniform1i(gl->uFresnel, (b.key.flags & 8) ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, TextureId(b.texture));
        glBindVertexArray(Upload(b.mesh).vao);
        // Upload may have bound a mesh's buffer, and each attribute pointer captures the buffer
        // bound at that moment.
        glBindBuffer(GL_ARRAY_BUFFER, gl->instanceBuffer);
        // GL 3.3 draws have no base instance, so the pointers themselves are moved to the batch's
        // first instance.
        const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
        const GLsizei stride = sizeof(InstanceData);
        for (int c = 0; c < 4; ++c) {
            glVertexAttribPointer(static_cast<GLuint>(4 + c), 4, GL_FLOAT, GL_FALSE, stride,
                                  BufferOffset(base + offsetof(InstanceData, model) +
                                               sizeof(float) * 4 * static_cast<size_t>(c)));
        }
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(base + offsetof(InstanceData, uvOffsetScale)));
        int start = 0, count = static_cast<int>(b.mesh->triangles().size());
        const auto& subs = b.mesh->subMeshes();
        // A submesh number past the list, as with a mesh that has none, draws all the indices.
        if (b.key.subMesh < static_cast<int>(subs.size())) {
            start = subs[static_cast<size_t>(b.key.subMesh)].indexStart;
            count = subs[static_cast<size_t>(b.key.subMesh)].indexCount;
        }
        // The offset is in bytes: start 36 becomes 144.
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                BufferOffset(static_cast<size_t>(start) * sizeof(GLuint)), b.instanceCount);
    }
    // Back to GL's defaults for whatever draws next (the UI).
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
}

} // namespace engine
