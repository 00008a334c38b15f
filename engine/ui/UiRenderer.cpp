#include "engine/ui/UiRenderer.h"

#include "engine/app/GlShader.h"
#include "engine/app/Window.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <cstddef>
#include <epoxy/gl.h>
#include <string>
#include <unordered_map>
#include <vector>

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
const char* kFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";
const char* kDesktopHeader = "#version 330 core\n";
const char* kEsHeader = "#version 300 es\nprecision mediump float;\n";

int drawCalls = 0;
int triangles = 0;

struct Batch {
    std::shared_ptr<Texture> texture;
    size_t first = 0;
    size_t count = 0;
    bool clipped = false;
    Rect clip;
};

class GlUiRenderer {
public:
    explicit GlUiRenderer(Window& window) : window(window) {}

    void Frame() {
        EventSystem& events = EventSystem::Get();
        events.SetScreenSize(
            {static_cast<float>(window.logicalWidth()), static_cast<float>(window.logicalHeight())});
        if (generation != window.contextGeneration()) {
            CreateGpuObjects();
        }
        drawCalls = 0;
        triangles = 0;
        if (!program) {
            return;
        }
        events.CollectDrawItems(items);
        // Twice: glyphs added by a later text may grow the atlas under an earlier one.
        for (int pass = 0; pass < 2; ++pass) {
            for (const UiDrawItem& item : items) {
                if (item.alpha > 0.001f) {
                    item.graphic->Prepare();
                }
            }
        }
        vertices.clear();
        batches.clear();
        for (const UiDrawItem& item : items) {
            if (item.alpha <= 0.001f) {
                continue;
            }
            Graphic* g = item.graphic;
            const RectTransform* rt = g->rectTransform();
            if (!rt) {
                continue;
            }
            local.clear();
            g->PopulateMesh(local, item.alpha);
            if (local.empty()) {
                continue;
            }
            const Matrix4x4 m = rt->localToCanvas();
            const std::shared_ptr<Texture>& texture = g->mainTexture();
            if (batches.empty() || batches.back().texture != texture ||
                batches.back().clipped != item.clipped ||
                (item.clipped && !(batches.back().clip == item.clipRect))) {
                batches.push_back({texture, vertices.size(), 0, item.clipped, item.clipRect});
            }
            for (UiVertex v : local) {
                const Vector3 p = m.MultiplyPoint({v.x, v.y, 0.0f});
                v.x = p.x;
                v.y = p.y;
                vertices.push_back(v);
            }
            batches.back().count += local.size();
        }
        if (vertices.empty()) {
            return;
        }
        Draw(events.screenSize());
        SweepTextures();
    }

private:
    void CreateGpuObjects() {
        // After a context loss the old names are gone with it: forget them.
        textures.clear();
        program = 0;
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
        glVertexAttribPointer(
            2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
            reinterpret_cast<void*>(offsetof(UiVertex, r))); // NOLINT(performance-no-int-to-ptr)
        glBindVertexArray(0);
    }

    GLuint TextureName(const std::shared_ptr<Texture>& texture) {
        auto& entry = textures[texture.get()];
        const auto owner = entry.owner.lock();
        if (entry.id == 0 || owner != texture) {
            if (entry.id != 0) {
                glDeleteTextures(1, &entry.id); // a new texture at a freed one's address
            }
            glGenTextures(1, &entry.id);
            glBindTexture(GL_TEXTURE_2D, entry.id);
            // Mipmaps: the canvas is usually drawn smaller than its 1080-wide reference.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            entry.owner = texture;
            entry.version = 0;
        }
        glBindTexture(GL_TEXTURE_2D, entry.id);
        if (entry.version != texture->version()) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture->pixels().data());
            glGenerateMipmap(GL_TEXTURE_2D);
            entry.version = texture->version();
        }
        return entry.id;
    }

    void SweepTextures() {
        if (++framesSinceSweep < 120) {
            return;
        }
        framesSinceSweep = 0;
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Draw(Vector2 screen) {
        const float scale = Canvas::ScaleFor(screen);
        const Vector2 canvasSize{screen.x / scale, screen.y / scale};
        const bool depth = glIsEnabled(GL_DEPTH_TEST);
        const bool cull = glIsEnabled(GL_CULL_FACE);
        const bool blend = glIsEnabled(GL_BLEND);
        const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, window.drawableWidth(), window.drawableHeight());

        glUseProgram(program);
        glUniform2f(canvasSizeLocation, canvasSize.x, canvasSize.y);
        glUniform1i(textureLocation, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        const float toPixels = static_cast<float>(window.drawableWidth()) / canvasSize.x;
        for (const Batch& b : batches) {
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
            TextureName(b.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            ++drawCalls;
            triangles += static_cast<int>(b.count / 3);
        }
        glBindVertexArray(0);
        glUseProgram(0);
        (depth ? glEnable : glDisable)(GL_DEPTH_TEST);
        (cull ? glEnable : glDisable)(GL_CULL_FACE);
        (blend ? glEnable : glDisable)(GL_BLEND);
        (scissor ? glEnable : glDisable)(GL_SCISSOR_TEST);
    }

    struct TextureEntry {
        std::weak_ptr<Texture> owner;
        GLuint id = 0;
        uint64_t version = 0;
    };

    Window& window;
    int generation = 0;
    GLuint program = 0, vao = 0, vbo = 0;
    GLint canvasSizeLocation = -1, textureLocation = -1;
    std::unordered_map<const Texture*, TextureEntry> textures;
    std::vector<UiDrawItem> items;
    std::vector<UiVertex> local;
    std::vector<UiVertex> vertices;
    std::vector<Batch> batches;
    int framesSinceSweep = 0;
};

} // namespace

int UiRenderer::Attach(World& world, Window& window) {
    auto renderer = std::make_shared<GlUiRenderer>(window);
    return world.AddSystem(SystemSlot::UiRenderer, [renderer] { renderer->Frame(); });
}

std::string UiRenderer::ShaderSource(bool vertex, bool gles) {
    return std::string(gles ? kEsHeader : kDesktopHeader) + (vertex ? kVertexBody : kFragmentBody);
}

int UiRenderer::lastDrawCalls() {
    return drawCalls;
}
int UiRenderer::lastTriangles() {
    return triangles;
}

} // namespace engine
