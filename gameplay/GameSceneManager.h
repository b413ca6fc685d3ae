#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "gameplay/GameStat.h"
#include "gameplay/LevelBus.h"

namespace engine {
class Prefab;
class Transform;
}  // namespace engine

namespace game {

class ModelItem;
class GuidePageUI;

// The level scene ("GameScene" of the game page): the walled play area, the objects still on
// it, the level state, spawning (three copies of each kind drawn for the level, or the first
// level's guided layout) and the shake.
class GameSceneManager : public engine::Component {
    TC_COMPONENT(GameSceneManager)
public:
    engine::Ref<GuidePageUI> m_oGuidePage;
    engine::Ref<engine::Transform> m_oAreaTop, m_oAreaBottom, m_oAreaLeft, m_oAreaRight;
    // The floor; objects that ever get below it (or outside the walls) are put back inside.
    engine::Ref<engine::Transform> m_oAreaFloor;

    static GameStat m_eGameStat;
    static std::mutex _InstanceLock;
    static std::recursive_mutex _ModelItemLock;

    // Handles: an object destroyed by other means drops out of every walk over the list.
    std::vector<engine::Ref<ModelItem>> m_lModelItems;
    LevelBus::Handle m_ShakeModelSub;

    // Speed ceiling of the objects on the play area (units per second), so that no push can
    // carry one through a wall in a physics step.
    float m_fMaxSpeed = 30;

    static GameSceneManager* Instance();

    // Decides the level's kinds and drop points at once, then drops the copies over the next
    // frames (kSpawnPerFrame each, from the frame after this call); the level runs when all
    // are in.
    void GameStart();
    bool Spawning() const { return m_iSpawned < m_lSpawnPlan.size(); }
    // Where the copies not dropped yet will appear (world space), so that the framing takes
    // in the whole drop from its first frame.
    std::vector<engine::Vec3> PendingDropPoints() const;
    static constexpr size_t kSpawnPerFrame = 24;
    void StartGuide();
    void NextGuide();
    void AddItem(ModelItem* item);
    void RemoveModel(ModelItem* item);
    // Whether `item` is still on the play area.
    bool InPlay(const ModelItem* item) const;
    std::vector<ModelItem*> SelectModelItem(int id) const;
    void AddForce();

    // Kinds drawn from for a level: 0 .. P-1.
    static int PoolSize(int level);
    static float Spread(int kindIndex);
    // The random numbers of spawning and the shake (a fixed seed replays a level).
    static void SetRandomSeed(uint32_t seed);
    static std::mt19937& Random();

    // The walls' local offsets applied for a screen size (see Awake).
    static engine::Vec2 WallOffsets(int width, int height);

    void Reflect(engine::FieldVisitor& v) override;
    ~GameSceneManager() override;

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // Loads a kind's template under this scene object; null without one.
    ModelItem* SpawnCopy(int modelIndex);
    // The kind's template, read and baked into one mesh on first use and held while the level
    // lives (the resource cache alone keeps templates only while someone holds them).
    std::shared_ptr<engine::Prefab> KindTemplate(int modelIndex);
    void SpawnSome(size_t count);
    void KeepInside();

    struct PlannedCopy {
        int modelIndex;
        engine::Vec3 position;
    };
    std::vector<PlannedCopy> m_lSpawnPlan;
    size_t m_iSpawned = 0;
    bool m_bSpawnWaits = false;
    std::map<int, std::shared_ptr<engine::Prefab>> m_mTemplates;
};

}  // namespace game
