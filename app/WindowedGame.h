#pragma once
// What the windowed game adds to the headless one: the renderers, input from
// the window, sound through the speakers, and a view onto the current level.
namespace engine {
class Window;
class World;
} // namespace engine

/// Attaches the windowed systems (AttachWindowedSystems) and gives the boot
/// scene's "Main Camera" a lens that frames the loaded level (following the
/// camera controller's target once it has one).
void AttachWindowedGame(engine::World& world, engine::Window& window);
