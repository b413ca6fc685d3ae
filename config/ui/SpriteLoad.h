#pragma once

// Interface sprites by resource path, loaded once per path and kept for the life of the
// process, and the icon sprite of each kind of item. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Sprite;
}

namespace game {

class SpriteLoad {
public:
    // The cached sprite of `path`; the first call loads it and caches whatever the load gave,
    // so a missing sprite is not looked for again either.
    static std::shared_ptr<engine::Sprite> GetSprite(const std::string& path);
    // Icon of an ItemType: gold, the three props and energy; no sprite for any other kind.
    static std::shared_ptr<engine::Sprite> GetPropSprite(int type);
    static const char* PropSpritePath(int type);

    static std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> m_SpritesCache;
};

}  // namespace game
