#pragma once
// The systems a world gets only in a window: the 3D and UI renderers, input
// from the window and sound through the speakers. The game and the level
// viewer attach them the same way.
namespace engine {
class Renderer;
class Window;
class World;
} // namespace engine

/// Chooses the sound output before a world is made: the speakers when a sound
/// server or card is there (or SDL_AUDIODRIVER names a driver), else the null
/// device, said in one line, without letting the audio libraries probe and
/// print their errors.
void PrepareWindowedAudio();
/// Attaches the 3D renderer, the UI renderer (drawn on top), the window's
/// input and the world's audio to `world`. Returns the 3D renderer.
engine::Renderer& AttachWindowedSystems(engine::World& world, engine::Window& window);
