// Draws a canvas in a real (hidden) window and reads the pixels back: the
// shaders build, images land where the layout puts them, text draws ink.
// Skipped when no display can be opened; CTest runs it under Xvfb.
#include "UiTestScene.h"
#include "engine/app/Window.h"
#include "engine/app/WindowedDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

using namespace engine;

// Tests the UI's OpenGL path at two levels: a whole canvas drawn through WindowedDriver and read
// back as pixels, and the shader sources compiled on their own under OpenGL ES 3. The first test
// needs its steps in order: the window opens, UiRenderer attaches to the world and window, the
// canvas is filled, and the driver runs three frames before ReadPixels. Each test shuts SDL down
// at its end, so the next one starts from nothing.
TEST(UiRenderSmoke, ImagesAndTextReachTheScreen) {
    SetContentDir(HS_CONTENT_DIR);
    World world;
    std::string error;
    WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;
    auto window = Window::Open(settings, &error);
    if (!window) {
        GTEST_SKIP() << "no window: " << error;
    }
    UiRenderer::Attach(world, *window);
    // Capturing starts before the canvas is built, so errors from creating the objects count as
    // well as those from drawing.
    LogCapture log(false);

    Canvas* canvas = Canvas::Create("Canvas");
    auto* left = CreateUiObject("Left", canvas->transform())->AddComponent<Image>();
    left->rectTransform()->anchorMin = {0, 0};
    left->rectTransform()->anchorMax = {0.5f, 1};
    // With the anchors spanning x from 0 to 0.5 and the full height, a zero sizeDelta makes the
    // image exactly the left half.
    left->rectTransform()->sizeDelta = {0, 0};
    left->color = Color::red();
    auto* label = CreateUiObject("Label", canvas->transform(), {1000, 200})->AddComponent<Text>();
    label->text = "关卡 17";
    label->fontSize = 120;
    label->color = Color::white();
    label->alignment = TextAnchor::MiddleCenter;
    auto* half = CreateUiObject("Half", canvas->transform(), {200, 200})->AddComponent<Image>();
    // The offset is from the canvas centre (540, 960), so the square's centre is at (840, 360) and
    // it spans x from 740 to 940.
    half->rectTransform()->SetAnchoredPosition({300, -600});
    half->color = Color::blue();
    half->type = Image::Type::Filled;
    half->fillMethod = Image::FillMethod::Horizontal;
    half->fillAmount = 0.5f;

    WindowedDriver driver(world, *window);
    driver.fixedFrameTime = 1.0f / 60.0f;
    driver.Run(3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_GE(UiRenderer::lastDrawCalls(), 2); // white texture, then the glyph atlas
    EXPECT_LE(UiRenderer::lastDrawCalls(), 3);

    const std::vector<unsigned char> px = window->ReadPixels();
    const int w = window->drawableWidth(), h = window->drawableHeight();
    auto at = [&](float fx, float fy) { // fractions of the screen, from the top-left
        const int x = static_cast<int>(fx * static_cast<float>(w)),
                  y = static_cast<int>(fy * static_cast<float>(h));
        // Pixels are three bytes each, in rows that start at the top of the screen.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        return std::array<int, 3>{px[i], px[i + 1], px[i + 2]};
    };
    EXPECT_EQ(at(0.1f, 0.1f), (std::array<int, 3>{255, 0, 0})); // left half red
    EXPECT_NE(at(0.9f, 0.1f), (std::array<int, 3>{255, 0, 0})); // right half the clear colour
    // The blue bar at canvas x 740…940 (fill 0.5 → 740…840), y around 360 from the bottom.
    EXPECT_EQ(at(760.0f / 1080.0f, 1.0f - 360.0f / 1920.0f), (std::array<int, 3>{0, 0, 255}));
    // This point lies inside the image's rectangle but in its unfilled half, so it fails if
    // fillAmount is ignored.
    EXPECT_NE(at(920.0f / 1080.0f, 1.0f - 360.0f / 1920.0f), (std::array<int, 3>{0, 0, 255}));
    // Some white ink in the label's band across the middle.
    int white = 0;
    for (int x = 0; x < w; ++x) {
        const size_t i = (static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        // All three channels must be bright, so the red image, which also crosses this row, adds
        // nothing to the count.
        white += (px[i] > 200 && px[i + 1] > 200 && px[i + 2] > 200) ? 1 : 0;
    }
    EXPECT_GT(white, 10);
    // The window has to go while SDL is still running; left to the end of the scope, it would be
    // destroyed after SDL_Quit.
    window.reset();
    SDL_Quit();
}

TEST(UiRenderSmoke, TheShadersAlsoBuildAsGlslEs300) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        GTEST_SKIP() << "no video: " << SDL_GetError();
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("es", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        GTEST_SKIP() << "no OpenGL ES 3 context: " << SDL_GetError();
    }
    // On a desktop context the shaders would meet a different GLSL compiler, and the test would
    // say nothing about ES.
    ASSERT_FALSE(epoxy_is_desktop_gl());
    for (bool vertex : {true, false}) {
        const std::string source = UiRenderer::ShaderSource(vertex, true);
        const char* text = source.c_str();
        const GLuint shader = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        // The null length array tells OpenGL that the string ends at its zero byte. OpenGL copies
        // the text, so source need not outlive this call.
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        EXPECT_TRUE(ok) << (vertex ? "vertex: " : "fragment: ") << log;
        glDeleteShader(shader);
    }
    // The context is deleted before the window it was created for, and both before SDL shuts down.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
