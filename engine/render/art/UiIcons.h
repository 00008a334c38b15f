#pragma once
// Icons and art textures as UI sprites (the UI keeps its own image type).
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace engine::art {

/// A UI sprite showing the picture; the same sprite for the same texture.
std::shared_ptr<Sprite> AsSprite(const TexturePtr& texture);

} // namespace engine::art
