#pragma once
// Opens one screen or popup over the lobby once it is up, filled with
// sample values, so a screenshot can show it (--open-screen NAME).
#include <string>

namespace engine {
class Scene;
} // namespace engine

/// Adds the component that opens `screen` ("lobby", "settings", "win", "lose",
/// "reward", "chest", "rate", "wheel", "shop", "dialog") to `scene`.
void AddScreenShowcase(engine::Scene& scene, const std::string& screen);
