#pragma once
// Draws the world into the window each frame (OpenGL 3.3 core through
// libepoxy): builds the frame plan on the CPU (FrameBuilder), uploads meshes
// and textures on first use or after a change, writes every instance into
// one stream buffer and issues one instanced draw per batch. Headless runs
// never attach it, so they create no GL objects.
#include "engine/render/FramePlan.h"

#include <memory>
#include <unordered_map>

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
    struct GpuMesh;
    struct GpuTexture;
    bool EnsureGl();
    GpuMesh* Upload(const MeshPtr& mesh);
    unsigned TextureId(const TexturePtr& texture);
    void DropExpired();

    World* world = nullptr;
    Window* window = nullptr;
    int systemId = 0;
    FrameBuilder builder;
    FramePlan plan;
    RenderStats stats;
    struct Gl;
    std::unique_ptr<Gl> gl;
    int glGeneration = 0;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes;
    std::unordered_map<const Texture2D*, std::unique_ptr<GpuTexture>> textures;
    int frameCount = 0;
};

} // namespace engine
