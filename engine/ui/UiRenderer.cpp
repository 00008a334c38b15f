/*
 * Draws the mesh from UiMeshBuilder with OpenGL, one draw call per batch, as a system of the
 * world. Each frame hands the window's logical size to the EventSystem, makes the GPU objects anew
 * if the context generation changed, brings the mesh up to date and then draws. The uploaded flag
 * links these steps: a new context or a rebuilt mesh clears it, and Draw sets it once the vertex
 * buffer is filled. Textures are uploaded while drawing, when a batch needs one whose version
 * differs from its GPU copy.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/app/GlShader.h"
#include "engine/app/GpuCache.h"
#include "engine/app/Window.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiMeshBuilder.h"

#include <cmath>
#include <cstddef>
#include <epoxy/gl.h>
#include <string>

namespace engine {
namespace {

// One body for both dialects; only the header differs.
const char* kVertexBody = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uCanvasSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uCanvasSize * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Texture and vertex colour are multiplied with straight alpha, which is what the blend function
// in Draw expects.
const char* kFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";
// GLSL wants #version ahead of everything else, so the header is put before the body. ES fragment
// shaders also have no default float precision, hence the extra line.
const char* kDesktopHeader = "#version 330 core\n";
const char* kEsHeader = "#version 300 es\nprecision mediump float;\n";

// An id of 0 means no GL texture has been made yet; version is the one last uploaded.
struct UiTexture {
    GLuint id = 0;
    uint64_t version = 0;
};

void DeleteTexture(const UiTexture& t) {
    glDeleteTextures(1, &t.id);
}

class GlUiRenderer {
public:
    // Both references are kept, so the window and the stats must outlive the renderer.
    GlUiRenderer(Window& window, UiRenderStats& stats) : window(window), stats(stats) {}

    void Frame() {
        EventSystem& events = World::Current().Service<EventSystem>();
        // Set before any early return, so the EventSystem knows the screen size even when nothing
        // can be drawn.
        events.SetScreenSize(
            {static_cast<float>(window.logicalWidth()), static_cast<float>(window.logicalHeight())});
        if (generation != window.contextGeneration()) {
            CreateGpuObjects();
        }
        // Cleared before the early returns, so a frame that draws nothing reports zeros rather
        // than the previous counts.
        stats = {};
        if (!program) {
            return;
        }
        if (mesh.Build(events)) {
            uploaded = false;
        }
        // A mesh rebuilt to nothing leaves uploaded false, so the buffer is filled on the next
        // frame that has vertices.
        if (mesh.vertices().empty()) {
            return;
        }
        Draw(events.screenSize());
        textures.SweepEvery(120, DeleteTexture);
    }

private:
    void CreateGpuObjects() {
        // After a context loss the old names are gone with it: forget them.
        textures.Clear();
        uploaded = false;
        program = 0;
        // Recorded before the shaders are built, so a failed build is not retried each frame but
        // only when the context generation changes again.
        generation = window.contextGeneration();
        const bool es = !epoxy_is_desktop_gl();
        const GLuint p =
            BuildShaderProgram(UiRenderer::ShaderSource(true, es), UiRenderer::ShaderSource(false, es), "UI");
        if (!p) {
            return;
        }
        program = p;
        canvasSizeLocation = glGetUniformLocation(program, "uCanvasSize");
        textureLocation = glGetUniformLocation(program, "uTexture");
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        // The vertex array remembers the attribute layout and the buffer each attribute reads, so
        // Draw needs only to bind it. Attribute numbers 0, 1 and 2 match the layout locations in
        // the vertex shader.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Attribute offsets into the bound buffer are passed as pointers, as GL wants.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(
            0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
            reinterpret_cast<void*>(offsetof(UiVertex, x))); // NOLINT(performance-no-int-to-ptr)
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(
            1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
            reinterpret_cast<void*>(offsetof(UiVertex, u))); // NOLINT(performance-no-int-to-ptr)
        glEnableVertexAttribArray(2);
        // GL_TRUE normalises the bytes: 255 reaches the shader as 1.0 and 0 as 0.0.
        glVertexAttribPointer(
            2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
            reinterpret_cast<void*>(offsetof(UiVertex, r))); // NOLINT(performance-no-int-to-ptr)
        glBindVertexArray(0);
    }

    // Leaves the texture bound to the active unit, making it and uploading its pixels first where
    // needed.
    GLuint TextureName(const std::shared_ptr<Texture>& texture) {
        UiTexture& entry = textures.Get(texture, DeleteTexture);
        if (entry.id == 0) {
            glGenTextures(1, &entry.id);
            glBindTexture(GL_TEXTURE_2D, entry.id);
            // Mipmaps: the canvas is usually drawn smaller than its 1080-wide reference.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, entry.id);
        // The version check spares unchanged textures the upload. Mipmaps are derived from level
        // 0, so they must be generated again after each new image.
        if (entry.version != texture->version()) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture->pixels().data());
            glGenerateMipmap(GL_TEXTURE_2D);
            entry.version = texture->version();
        }
        return entry.id;
    }

    void Draw(Vector2 screen) {
        const float scale = Canvas::ScaleFor(screen);
        const Vector2 canvasSize{screen.x / scale, screen.y / scale};
        // These four switches are put back at the end; the blend function and the viewport stay as
        // set here.
        const bool depth = glIsEnabled(GL_DEPTH_TEST);
        const bool cull = glIsEnabled(GL_CULL_FACE);
        const bool blend = glIsEnabled(GL_BLEND);
        const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha has its own source factor of ONE so that drawing over an opaque frame keeps it
        // opaque: source alpha 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where SRC_ALPHA would give
        // 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, window.drawableWidth(), window.drawableHeight());

        glUseProgram(program);
        glUniform2f(canvasSizeLocation, canvasSize.x, canvasSize.y);
        // Sampler unit 0 goes with GL_TEXTURE0 below, the unit on which TextureName binds.
        glUniform1i(textureLocation, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao);
        // The array buffer binding is not part of the vertex array's state, so glBufferData needs
        // this bind to reach the right buffer.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (!uploaded) { // only when the mesh was rebuilt (or the context is new)
            const auto& vertices = mesh.vertices();
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                         vertices.data(), GL_DYNAMIC_DRAW);
            uploaded = true;
        }
        // Scissor boxes are in drawable pixels, not canvas units. With a drawable 2160 wide and a
        // canvas 1080 wide the factor is 2, so a clip at x = 100 with width 300 becomes 200 and
        // 600. No vertical flip is needed, as both spaces start at the bottom.
        const float toPixels = static_cast<float>(window.drawableWidth()) / canvasSize.x;
        for (const UiBatch& b : mesh.batches()) {
            if (b.count == 0) {
                continue;
            }
            if (b.clipped) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(b.clip.x * toPixels), static_cast<GLint>(b.clip.y * toPixels),
                          static_cast<GLsizei>(std::lround(b.clip.width * toPixels)),
                          static_cast<GLsizei>(std::lround(b.clip.height * toPixels)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            // Called for its binding; the returned name is not needed.
            TextureName(b.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(b.count / 3);
        }
        // Unbound so that later GL code can't alter this vertex array by accident.
        glBindVertexArray(0);
        glUseProgram(0);
        (depth ? glEnable : glDisable)(GL_DEPTH_TEST);
        (cull ? glEnable : glDisable)(GL_CULL_FACE);
        (blend ? glEnable : glDisable)(GL_BLEND);
        (scissor ? glEnable : glDisable)(GL_SCISSOR_TEST);
    }

    Window& window;
    UiRenderStats& stats;
    int generation = 0;
    GLuint program = 0, vao = 0, vbo = 0;
    GLint canvasSizeLocation = -1, textureLocation = -1;
    GpuCache<Texture, UiTexture> textures;
    UiMeshBuilder mesh;
    bool uploaded = false; // the vertex buffer holds the mesh's current vertices
};

} // namespace

int UiRenderer::Attach(World& world, Window& window) {
    // The lambda shares ownership, so the renderer lives as long as the system's function does.
    auto renderer = std::make_shared<GlUiRenderer>(window, world.Service<UiRenderStats>());
    return world.AddSystem(SystemSlot::UiRenderer, [renderer] { renderer->Frame(); });
}

std::string UiRenderer::ShaderSource(bool vertex, bool gles) {
    return std::string(gles ? kEsHeader : kDesktopHeader) + (vertex ? kVertexBody : kFragmentBody);
}

int UiRenderer::lastDrawCalls() {
    // Looks the counters up through a pointer that may be null, so asking without a world or
    // before any stats exist gives 0.
    const auto* stats = World::Exists() ? World::Current().FindService<UiRenderStats>() : nullptr;
    return stats ? stats->drawCalls : 0;
}
int UiRenderer::lastTriangles() {
    const auto* stats = World::Exists() ? World::Current().FindService<UiRenderStats>() : nullptr;
    return stats ? stats->triangles : 0;
}

} // namespace engine
