/*
 * Opens an SDL window with an OpenGL 3.3 core context, feeds its events to the application and
 * saves what was drawn as an image. Open returns an owned window, or null with a message;
 * PumpEvents then drains the queue, keeps the sizes current, raises pause and resume, and passes
 * each event on to the listeners. Screenshots read the back buffer, so they must be taken after
 * drawing and before SwapBuffers.
 */
#include "engine/app/Window.h"

#include "engine/core/Log.h"
#include "engine/time/Timers.h"

#include <SDL.h>
#include <algorithm>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine {

namespace {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer builds keep the GL driver (Mesa's *_dri.so) loaded until the
// process ends: unloaded at window close, its frames in leak and race
// reports would read "unknown module" and no suppression could name them.
void KeepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            const size_t n = name ? std::strlen(name) : 0;
            // The suffix is 7 characters: swrast_dri.so has 13, so the comparison starts at offset
            // 6. The length test keeps that offset from going negative.
            if (n > 7 && std::strcmp(name + n - 7, "_dri.so") == 0) {
                // NOLOAD only finds a library that is already loaded, and NODELETE then pins it,
                // so the returned handle isn't needed.
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}
#else
void KeepGlDriverLoaded() {}
#endif
} // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        if (error) {
            *error = std::string("cannot start the video system: ") + SDL_GetError();
        }
        return nullptr;
    }
    // A tap must count once: drop the mouse events SDL makes from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    // From here a failed return runs the destructor, which balances SDL_InitSubSystem; the return
    // above comes before there is anything to balance.
    std::unique_ptr<Window> w(new Window());
    w->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 settings.width, settings.height, flags);
    if (!w->window) {
        if (error) {
            *error = std::string("cannot open a window: ") + SDL_GetError();
        }
        return nullptr;
    }
    w->glContext = SDL_GL_CreateContext(w->window);
    if (!w->glContext) {
        if (error) {
            *error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        }
        SDL_DestroyWindow(w->window);
        // Cleared so that the destructor doesn't destroy the window a second time.
        w->window = nullptr;
        return nullptr;
    }
    KeepGlDriverLoaded();
    // Applies to the current context, which SDL_GL_CreateContext has just set.
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    w->RefreshSize();
    Log::Info(Format("OpenGL {0} on {1}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for.
    if (glContext) {
        SDL_GL_DeleteContext(glContext);
    }
    if (window) {
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// Window units and pixels differ on high-DPI displays: at 2x scale, a 1280x720 window can have a
// 2560x1440 drawable. ReadPixels uses the pixel size.
void Window::RefreshSize() {
    SDL_GetWindowSize(window, &width, &height);
    SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
}

// Returns false once a quit event is seen, but still handles the rest of the queue.
bool Window::PumpEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                RefreshSize();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ApplicationEvents::RaisePause(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                ApplicationEvents::RaisePause(false);
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            ApplicationEvents::RaisePause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            ApplicationEvents::RaisePause(false);
            break;
        case SDL_RENDER_DEVICE_RESET:
            ++generation; // GL context lost: GPU objects must be made again
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 ||
                (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                ToggleFullscreen();
            }
            break;
        default:
            break;
        }
        // A copy lets a listener add or remove listeners during the call; one removed here still
        // gets this event, and one added starts with the next.
        const auto snapshot = listeners;
        for (const auto& l : snapshot) {
            l.fn(e);
        }
    }
    return open;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window);
}

void Window::ToggleFullscreen() {
    fullscreen = !fullscreen;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    RefreshSize();
}

std::vector<unsigned char> Window::ReadPixels() const {
    std::vector<unsigned char> pixels(static_cast<size_t>(pixelWidth) * pixelHeight * 3);
    // The default alignment of 4 pads rows: 5 pixels take 15 bytes but would be laid out as 16,
    // which the tightly sized buffer has no room for.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, pixelWidth, pixelHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows start at the bottom; images start at the top.
    const size_t row = static_cast<size_t>(pixelWidth) * 3;
    // Swaps rows from both ends inward: with 5 rows, 0 and 4, then 1 and 3; row 2 stays.
    for (int y = 0; y < pixelHeight / 2; ++y) {
        std::swap_ranges(pixels.begin() + static_cast<long>(y * row),
                         pixels.begin() + static_cast<long>((y + 1) * row),
                         pixels.begin() + static_cast<long>((pixelHeight - 1 - y) * row));
    }
    return pixels;
}

bool Window::SaveScreenshot(const std::string& path) const {
    const auto pixels = ReadPixels();
    const int ok = stbi_write_png(path.c_str(), pixelWidth, pixelHeight, 3, pixels.data(), pixelWidth * 3);
    if (!ok) {
        Log::Error(Format("Could not write the screenshot {0}", path));
    }
    return ok != 0;
}

int Window::AddEventListener(std::function<void(const SDL_Event&)> listener) {
    // Ids count up and aren't reused, so removing one twice doesn't hit another listener.
    const int id = nextListener++;
    listeners.push_back({id, std::move(listener)});
    return id;
}

void Window::RemoveEventListener(int id) {
    listeners.erase(
        std::remove_if(listeners.begin(), listeners.end(), [id](const Listener& l) { return l.id == id; }),
        listeners.end());
}

} // namespace engine
