#pragma once
// The game's screens as built for the boot scene: the root canvas with the
// screen controller, the HUD and the screens the flow opens, and the
// templates of the two overlays made on first use.
namespace engine {
class Scene;
class World;
} // namespace engine

class UiController;

/// Builds the root canvas "UiController" in `scene` with every screen wired
/// in; every screen starts closed, the HUD's top bar shown.
UiController* BuildUiController(engine::Scene& scene);
/// Registers "Popup/WaitingCanvas" and "Popup/PopupDialogCanvas".
void RegisterUiTemplates(engine::World& world);
