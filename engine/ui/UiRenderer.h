#pragma once
// Draws every root canvas over the 3D frame with OpenGL 3.3 core (shaders
// that also build as GLSL ES 3.00): graphics in draw order, consecutive ones
// sharing a texture and clip merged into one draw call. The vertex buffer is
// uploaded only when the mesh was rebuilt (UiMeshBuilder: something on a
// canvas changed). GPU objects are made again after a context loss
// (Window::contextGeneration).
#include <memory>
#include <string>

namespace engine {

class Window;
class World;

/// Counters of the last UI frame drawn in a world (a per-world service).
struct UiRenderStats {
    int drawCalls = 0;
    int triangles = 0;
};

class UiRenderer {
public:
    /// Adds the UI drawing to the world's Render phase. Call it after the 3D
    /// renderer's Attach so the UI lands on top. Also keeps the UI's screen size
    /// in step with the window. Returns the system id (World::RemoveSystem).
    static int Attach(World& world, Window& window);

    /// The UI's shader text: the same body with a desktop (#version 330 core)
    /// or GLES (#version 300 es) header.
    static std::string ShaderSource(bool vertex, bool gles);

    /// Draw calls and triangles of the last UI frame of the current world.
    static int lastDrawCalls();
    static int lastTriangles();
};

} // namespace engine
