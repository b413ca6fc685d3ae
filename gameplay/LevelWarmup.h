#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Prefab;
}

namespace game {

// What a level start reads: the level tables, the interface font, the game page's template,
// the templates of every kind the level may draw (baked into one mesh each), and the physics
// world it drops them into. The home page prepares them ahead, a few per frame while it
// shows, and they are held for the next level, so that the frames of the level start only
// instantiate (the resource cache alone keeps templates only while someone holds them).
class LevelWarmup {
public:
    static constexpr const char* kGamePage = "Prefabs/GamePage";

    static LevelWarmup& Instance();

    // Reads up to `count` of the templates `level` needs that are not held yet; true while
    // some remain. Asking for another level starts over, keeping what both levels need.
    bool Step(int level, int count = 1);
    // Reads everything `level` needs at once.
    void Finish(int level);
    bool Ready(int level) const { return m_iLevel == level && m_iNext >= m_lPaths.size(); }
    // Lets go of every held template (tests, and leaving the game).
    void Release();

private:
    void Plan(int level);

    int m_iLevel = 0;
    std::vector<std::string> m_lPaths;
    size_t m_iNext = 0;
    std::vector<std::shared_ptr<engine::Prefab>> m_lHeld;
};

}  // namespace game
