#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context loaded through
// libepoxy. High-DPI aware (the viewport is the drawable size in pixels),
// resizable, with a fullscreen toggle. Focus changes go to the
// application-pause stream.
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "Hide and Seek";
    int width = 540; // logical size (portrait)
    int height = 960;
    bool hidden = false;
    bool vsync = true;
};

class Window {
public:
    /// Opens the window; nullptr with a reason in *error when there is no display or no GL 3.3.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Drains the platform events; returns false once the user closed the window.
    bool PumpEvents();
    void SwapBuffers();
    void ToggleFullscreen();

    int drawableWidth() const { return pixelWidth; }
    int drawableHeight() const { return pixelHeight; }
    int logicalWidth() const { return width; }
    int logicalHeight() const { return height; }
    /// Set when the GL context had to be recreated; renderers reload their GPU objects.
    int contextGeneration() const { return generation; }

    /// Reads the back buffer of the last frame into a PNG file.
    bool SaveScreenshot(const std::string& path) const;
    /// RGB pixels of the back buffer, rows from the top.
    std::vector<unsigned char> ReadPixels() const;

    /// Every platform event is handed to the listeners (input, UI) in order.
    int AddEventListener(std::function<void(const SDL_Event&)> listener);
    void RemoveEventListener(int id);

private:
    Window() = default;
    void RefreshSize();

    SDL_Window* window = nullptr;
    void* glContext = nullptr;
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    int generation = 1;
    bool fullscreen = false;
    struct Listener {
        int id;
        std::function<void(const SDL_Event&)> fn;
    };
    std::vector<Listener> listeners;
    int nextListener = 1;
};

} // namespace engine
