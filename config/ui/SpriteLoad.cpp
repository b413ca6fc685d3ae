/*
 * Loads sprites through a shared cache and maps item kinds to icon paths, with GetPropSprite
 * joining the two.
 */
#include "config/ui/SpriteLoad.h"

#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"

namespace game {

std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> SpriteLoad::m_SpritesCache;

std::shared_ptr<engine::Sprite> SpriteLoad::GetSprite(const std::string& path) {
    auto it = m_SpritesCache.find(path);
    // Looking up first matters: emplace alone would evaluate its arguments, and so load the
    // sprite, even on a hit.
    if (it == m_SpritesCache.end())
        it = m_SpritesCache.emplace(path, engine::Resources::Load<engine::Sprite>(path)).first;
    return it->second;
}

const char* SpriteLoad::PropSpritePath(int type) {
    switch (type) {
        case 0:
            return "Sprites/金币200";
        case 1:
            return "Sprites/扰乱道具";
        case 2:
            return "Sprites/时间道具";
        case 3:
            return "Sprites/放大镜道具";
        case 4:
            return "Sprites/体力1";
        default:
            return nullptr;
    }
}

std::shared_ptr<engine::Sprite> SpriteLoad::GetPropSprite(int type) {
    const char* path = PropSpritePath(type);
    // GetSprite takes a std::string, which must not be built from a null pointer.
    return path ? GetSprite(path) : nullptr;
}

}  // namespace game
