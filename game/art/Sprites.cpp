#include "game/art/Art.h"

#include <map>

using namespace engine;

std::shared_ptr<Sprite> Art::AsSprite(const TexturePtr& texture) {
    static std::map<const Texture2D*, std::pair<std::weak_ptr<Texture2D>, std::shared_ptr<Sprite>>> cache;
    if (!texture) {
        return nullptr;
    }
    auto& slot = cache[texture.get()];
    if (!slot.second || slot.first.lock() != texture) {
        // Both keep rows from the top in RGBA, so the pixels copy as they are.
        slot.first = texture;
        slot.second =
            Sprite::Create(Texture::FromPixels(texture->width(), texture->height(), texture->pixels()));
    }
    return slot.second;
}
