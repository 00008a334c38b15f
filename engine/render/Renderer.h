#pragma once
// Draws the world into the window each frame (OpenGL 3.3 core through
// libepoxy): builds the frame plan on the CPU (FrameBuilder), uploads meshes
// and textures on first use or after a change, writes every instance into
// one stream buffer and issues one instanced draw per batch. Headless runs
// never attach it, so they create no GL objects.
#include "engine/app/GpuCache.h"
#include "engine/render/FramePlan.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Window;
class World;

class Renderer {
public:
    Renderer() = default;
    ~Renderer(); // leaves GL objects to the context (it may already be gone)
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Makes the world's renderer (a per-world service) draw into `window` in the Render phase.
    static Renderer& Attach(World& world, Window& window);
    /// The renderer attached to the world, or nullptr.
    static Renderer* Of(World& world);

    /// Counters of the last drawn frame.
    const RenderStats& lastFrameStats() const { return stats; }
    FrameBuilder& frameBuilder() { return builder; }
    /// Draws one frame now (the attached system calls it).
    void RenderFrame();

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        size_t vertexCapacity = 0, indexCapacity = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        uint64_t version = 0;
    };
    bool EnsureGl();
    GpuMesh& Upload(const MeshPtr& mesh);
    unsigned TextureId(const TexturePtr& texture);

    World* world = nullptr;
    Window* window = nullptr;
    int systemId = 0;
    FrameBuilder builder;
    FramePlan plan;
    RenderStats stats;
    struct Gl;
    std::unique_ptr<Gl> gl;
    int glGeneration = 0;
    GpuCache<Mesh, GpuMesh> meshes;
    GpuCache<Texture2D, GpuTexture> textures;
    // Upload staging, kept between frames so re-uploading a dynamic mesh allocates nothing.
    std::vector<float> packedVertices;
    std::vector<unsigned> packedIndices;
    std::vector<uint8_t> flippedPixels;
};

} // namespace engine
