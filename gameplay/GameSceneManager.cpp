/*
 * Runs a level's play area from the drop of its objects to the removal of the last one. GameStart
 * either lays out the guided first level at once or fills a spawn plan that Update drains in
 * batches; both routes create objects through SpawnCopy, which enters them in m_lModelItems.
 * RemoveModel takes them out again and moves the level state on, while FixedUpdate keeps moving
 * bodies within the walls. The level state and the instance handle are static and outlive a scene,
 * so Awake resets the one and claims the other before GameStart.
 */
#include "gameplay/GameSceneManager.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "config/ScriptableLoad.h"
#include "data/LocalGameData.h"
#include "engine/core/Asset.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshBaker.h"
#include "gameplay/GuidePageUI.h"
#include "gameplay/ModelItem.h"

namespace game {

using namespace engine;

GameStat GameSceneManager::m_eGameStat = INIT_STAT;
std::mutex GameSceneManager::_InstanceLock;
std::recursive_mutex GameSceneManager::_ModelItemLock;

namespace {
Ref<GameSceneManager> g_oInstance;
// Spawning and the shake draw from this one generator, so a replay from a seed also depends on
// making the same draws in the same order.
std::mt19937& Rng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}
float Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(Rng());
}
}  // namespace

GameSceneManager* GameSceneManager::Instance() {
    return g_oInstance.Get();
}

void GameSceneManager::SetRandomSeed(uint32_t seed) {
    Rng().seed(seed);
}

std::mt19937& GameSceneManager::Random() {
    return Rng();
}

// The division is in whole numbers, so the pool grows by 6 every ten levels: levels 1 to 10 give
// 20, level 11 gives 26, level 25 gives 2 * 6 + 20 = 32.
int GameSceneManager::PoolSize(int level) {
    return ((level - 1) / 10) * 6 + 20;
}

// Scales the sideways drop range by the order in which kinds are drawn. The first ten stay within
// 0.8 of the middle in x (0.2 * 4); from the 26th on the full 4 is used.
float GameSceneManager::Spread(int i) {
    if (i < 10)
        return 0.2f;
    if (i < 15)
        return 0.4f;
    if (i < 20)
        return 0.6f;
    if (i < 25)
        return 0.8f;
    return 1.0f;
}

// Zero at 720 x 1280, negative below it. At 1080 x 1920, x is 0.5 * 0.013 = 0.0065 for the side
// walls and y is 0.5 * 0.035 = 0.0175 for the top and bottom ones.
Vec2 GameSceneManager::WallOffsets(int width, int height) {
    float d = (static_cast<float>(height) - 1280.0f) / 1280.0f * 0.035f;
    float e = (static_cast<float>(width) - 720.0f) / 720.0f * 0.013f;
    return {e, d};
}

void GameSceneManager::Awake() {
    Vec2 off = WallOffsets(Screen::width(), Screen::height());
    float e = off.x, d = off.y;
    auto move = [](const Ref<Transform>& t, Vec3 delta) {
        if (Transform* tr = t.Get())
            tr->SetLocalPosition(tr->localPosition() + delta);
    };
    // Signs are chosen so that a positive offset moves each wall outward and a negative one
    // inward.
    move(m_oAreaTop, {0, 0, d});
    move(m_oAreaBottom, {0, 0, -d});
    move(m_oAreaLeft, {-e, 0, 0});
    move(m_oAreaRight, {e, 0, 0});
    m_eGameStat = INIT_STAT;
    g_oInstance = Ref<GameSceneManager>(this);
    m_ShakeModelSub = LevelBus::Subscribe<int>(
        EventChannel::ShakeModel,
        engine::Bind(this, [](GameSceneManager& s, const int&) { s.AddForce(); }));
}

void GameSceneManager::OnDestroy() {
    if (m_ShakeModelSub)
        m_ShakeModelSub->Dispose();
    m_ShakeModelSub.reset();
    // Cleared only while it still points here, so another scene that has registered itself in the
    // meantime keeps its place.
    if (g_oInstance.Get() == this)
        g_oInstance.Reset();
}

GameSceneManager::~GameSceneManager() = default;

std::shared_ptr<Prefab> GameSceneManager::KindTemplate(int modelIndex) {
    // A reference into the map, so the load below fills the entry itself. A failed load leaves it
    // null and the next call tries again.
    auto& held = m_mTemplates[modelIndex];
    if (!held) {
        const auto& models = ScriptableLoad::ModelItems().DataArray;
        held = Resources::Load<Prefab>("Prefabs/Props/" +
                                       models.at(static_cast<size_t>(modelIndex)).Name);
        // Once per loaded template: a second call finds the baked renderer and leaves it.
        if (held && held->Root())
            BakeRenderers(held->Root());
    }
    return held;
}

// Returns the copy active and already listed, but at the template's position; the caller places
// it.
ModelItem* GameSceneManager::SpawnCopy(int modelIndex) {
    const auto& models = ScriptableLoad::ModelItems().DataArray;
    const ModelItemData& kind = models.at(static_cast<size_t>(modelIndex));
    auto prefab = KindTemplate(modelIndex);
    if (!prefab || !prefab->Root()) {
        log::Error("no template for object kind {} ({})", kind.Id, kind.Name);
        return nullptr;
    }
    GameObject* go = Instantiate(prefab->Root(), transform());
    go->SetName(prefab->Root()->GetName());
    auto* item = go->GetComponent<ModelItem>();
    if (!item) {
        log::Error("template Prefabs/Props/{} has no ModelItem", kind.Name);
        DestroyImmediate(go);
        return nullptr;
    }
    go->SetActive(true);
    // The number kept is the table's Id, not the row index passed in; SelectModelItem matches on
    // it.
    item->m_iModelNo = kind.Id;
    AddItem(item);
    return item;
}

void GameSceneManager::GameStart() {
    int level = LocalGameData::Instance().m_iGameLevel;
    if (level == 1) {
        StartGuide();
        return;
    }
    if (GuidePageUI* guide = m_oGuidePage.Get())
        guide->gameObject()->SetActive(false);
    const auto& table = ScriptableLoad::GameLevelData().IdDatas();
    auto row = table.find(level);
    if (row == table.end())
        throw std::out_of_range("no level " + std::to_string(level) + " in the level table");
    int kinds = row->second.count;
    std::vector<int> pool;
    for (int i = 0; i < PoolSize(level); ++i) pool.push_back(i);
    int modelCount = static_cast<int>(ScriptableLoad::ModelItems().DataArray.size());
    // Plan and counter are reset together because Spawning() compares the two.
    m_lSpawnPlan.clear();
    m_iSpawned = 0;
    for (int i = 0; i < kinds; ++i) {
        float spread = Spread(i);
        if (pool.empty())
            throw std::out_of_range("level " + std::to_string(level) +
                                    " asks for more kinds than its pool");
        size_t j = std::uniform_int_distribution<size_t>(0, pool.size() - 1)(Rng());
        if (pool[j] >= modelCount)
            throw std::out_of_range("the model table has fewer kinds than the level pool");
        for (int c = 0; c < 3; ++c) {
            // Separate initialisers run in order, which keeps the draws repeatable for a seed; as
            // arguments of one call their order would be open.
            float r1 = Uniform(-4, 4), r2 = Uniform(3, 8), r3 = Uniform(-6, 6);
            m_lSpawnPlan.push_back({pool[j], {spread * r1, r2, 11 + spread * r3}});
        }
        // A drawn kind leaves the pool, so no kind is planned twice in a level.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(j));
    }
    // The frame that opens the page has its own work; the drop begins with the next one.
    m_bSpawnWaits = true;
    // With no kinds in the row the plan is empty and Update never reaches SpawnSome, so the level
    // has to be set running here.
    if (!Spawning())
        m_eGameStat = RUNNING_STAT;
}

void GameSceneManager::Update() {
    if (m_bSpawnWaits) {
        m_bSpawnWaits = false;
        return;
    }
    if (Spawning())
        SpawnSome(kSpawnPerFrame);
}

// A frame's share of the drop: loading a kind's template and instantiating its copies would
// not fit one frame for the largest levels.
void GameSceneManager::SpawnSome(size_t count) {
    // The counter advances even when SpawnCopy returns null, so a missing template costs its
    // copies but cannot stall the drop. A plan of 60 takes three frames: 24, 24 and 12.
    for (size_t n = 0; n < count && Spawning(); ++n) {
        const PlannedCopy& copy = m_lSpawnPlan[m_iSpawned++];
        if (ModelItem* item = SpawnCopy(copy.modelIndex))
            item->transform()->SetLocalPosition(copy.position);
    }
    if (!Spawning())
        m_eGameStat = RUNNING_STAT;
}

void GameSceneManager::StartGuide() {
    static const Vec3 kPositions[9] = {{-2, 3.2f, 14},  {0.3f, 3.2f, 14},    {2.6f, 3.2f, 14},
                                       {0.3f, 3.2f, 9}, {0.3f, 3.2f, 11.5f}, {2.6f, 3.2f, 11.5f},
                                       {-2, 3.2f, 9},   {-2, 3.2f, 11.5f},   {2.6f, 3.2f, 9}};
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) {
            ModelItem* item = SpawnCopy(k);
            if (!item)
                continue;
            // Without a rigid body the guided pieces hold their layout instead of falling, and
            // AddForce and KeepInside pass them by.
            if (auto* rb = item->GetComponent<Rigidbody>())
                DestroyImmediate(rb);
            // Three consecutive entries belong to one kind: k = 1 uses positions 3, 4 and 5.
            item->transform()->SetLocalPosition(kPositions[3 * k + c]);
        }
    }
    m_eGameStat = GUIDE_STAT;
    if (GuidePageUI* guide = m_oGuidePage.Get())
        guide->gameObject()->SetActive(true);
    NextGuide();
}

void GameSceneManager::NextGuide() {
    GuidePageUI* guide = m_oGuidePage.Get();
    // Nine pieces are laid out, so six left means three have been taken and the guide ends. At
    // other counts it is pointed at the front of the list, which shifts as pieces go.
    if (m_lModelItems.size() == 6) {
        if (guide)
            Destroy(guide->gameObject());
        m_oGuidePage.Reset();
        m_eGameStat = RUNNING_STAT;
        return;
    }
    if (guide && !m_lModelItems.empty())
        guide->SetItem(m_lModelItems.front().Get());
}

void GameSceneManager::AddItem(ModelItem* item) {
    std::lock_guard lock(_ModelItemLock);
    m_lModelItems.push_back(item);
}

// The inner block releases the lock before NextGuide runs. An emptied list sets the success state
// first, so the guide step is then skipped.
void GameSceneManager::RemoveModel(ModelItem* item) {
    {
        std::lock_guard lock(_ModelItemLock);
        std::erase(m_lModelItems, Ref<ModelItem>(item));
        if (m_lModelItems.empty())
            m_eGameStat = SUCCESSED_STAT;
    }
    if (m_eGameStat == GUIDE_STAT)
        NextGuide();
}

// Null is refused before the search, so a handle whose object is gone cannot match it.
bool GameSceneManager::InPlay(const ModelItem* item) const {
    return item &&
           std::find(m_lModelItems.begin(), m_lModelItems.end(), item) != m_lModelItems.end();
}

// An id of -1 stands for the kind of the first live object. With kinds 7, 3, 7 listed it returns
// both 7s; with nothing alive the result is empty.
std::vector<ModelItem*> GameSceneManager::SelectModelItem(int id) const {
    std::vector<ModelItem*> out;
    if (id == -1) {
        auto first = std::find_if(m_lModelItems.begin(), m_lModelItems.end(),
                                  [](const Ref<ModelItem>& m) { return bool(m); });
        if (first == m_lModelItems.end())
            return out;
        id = (*first)->m_iModelNo;
    }
    for (const Ref<ModelItem>& r : m_lModelItems)
        if (ModelItem* m = r.Get(); m && m->m_iModelNo == id)
            out.push_back(m);
    return out;
}

void GameSceneManager::AddForce() {
    // Both ends are included, so the sideways push runs from -80 to 79, while the upward part is a
    // fixed 50.
    std::uniform_int_distribution<int> push(-80, 79);
    for (const Ref<ModelItem>& r : m_lModelItems) {
        ModelItem* m = r.Get();
        auto* rb = m ? m->GetComponent<Rigidbody>() : nullptr;
        if (!rb)
            continue;
        float a = static_cast<float>(push(Rng()));
        float b = static_cast<float>(push(Rng()));
        rb->AddForce({a, 50, b}, ForceMode::Impulse);
    }
}

void GameSceneManager::FixedUpdate() {
    KeepInside();
}

// A safety net under the walls: bounded speeds keep bodies from tunnelling, and a body that
// still ends up outside the box (or below the floor) is put back above the middle.
void GameSceneManager::KeepInside() {
    // Half the wall's thickness along one axis, from collider size times scale: size 1 at scale 2
    // gives 1. Without a collider the wall counts as a plane at its position.
    auto half = [](const Ref<Transform>& t, int axis) -> float {
        Transform* tr = t.Get();
        if (!tr)
            return 0;
        auto* box = tr->gameObject()->GetComponent<BoxCollider>();
        return box ? 0.5f * box->size()[axis] * tr->localScale()[axis] : 0;
    };
    Transform *l = m_oAreaLeft.Get(), *r = m_oAreaRight.Get(), *b = m_oAreaBottom.Get(),
              *t = m_oAreaTop.Get();
    if (!l || !r || !b || !t)
        return;
    // The limits are the walls' inner faces: a left wall at x = -5 with half thickness 0.5 gives
    // minX = -4.5.
    float minX = l->localPosition().x + half(m_oAreaLeft, 0);
    float maxX = r->localPosition().x - half(m_oAreaRight, 0);
    float minZ = b->localPosition().z + half(m_oAreaBottom, 2);
    float maxZ = t->localPosition().z - half(m_oAreaTop, 2);
    float floorY = -0.5f;
    if (Transform* f = m_oAreaFloor.Get())
        floorY = f->localPosition().y + half(m_oAreaFloor, 1) - 0.5f;
    float maxSpeed2 = m_fMaxSpeed * m_fMaxSpeed;
    for (const Ref<ModelItem>& r : m_lModelItems) {
        ModelItem* m = r.Get();
        auto* rb = m ? m->GetComponent<Rigidbody>() : nullptr;
        if (!rb || !rb->InWorld() || rb->IsSleeping())
            continue;
        Vec3 v = rb->velocity();
        float s2 = glm::dot(v, v);
        // Squares are compared so that the root is taken only for bodies over the limit. Scaling
        // keeps the direction: at speed 60 with a limit of 30 the factor is 0.5.
        if (s2 > maxSpeed2)
            rb->SetVelocity(v * (m_fMaxSpeed / std::sqrt(s2)));
        Vec3 p = m->transform()->localPosition();
        if (p.y < floorY || p.x < minX - 0.5f || p.x > maxX + 0.5f || p.z < minZ - 0.5f ||
            p.z > maxZ + 0.5f) {
            // A body counts as out 0.5 beyond a face and returns 0.5 inside it, so it does not
            // trip the test again at once. With minX = -4.5, x = -5.2 becomes -4. std::clamp needs
            // its bounds in order, so the faces must be at least 1 apart.
            Vec3 back(std::clamp(p.x, minX + 0.5f, maxX - 0.5f), 4,
                      std::clamp(p.z, minZ + 0.5f, maxZ - 0.5f));
            m->transform()->SetLocalPosition(back);
            // Both velocities are cleared, or the body would keep the motion that carried it out.
            rb->SetVelocity({0, 0, 0});
            rb->SetAngularVelocity({0, 0, 0});
        }
    }
}

// Covers the scene handles and the speed limit; the object list, spawn plan and level state are
// built at run time and are not visited.
void GameSceneManager::Reflect(FieldVisitor& v) {
    v.Visit("m_oGuidePage", m_oGuidePage);
    v.Visit("m_oAreaTop", m_oAreaTop);
    v.Visit("m_oAreaBottom", m_oAreaBottom);
    v.Visit("m_oAreaLeft", m_oAreaLeft);
    v.Visit("m_oAreaRight", m_oAreaRight);
    v.Visit("m_oAreaFloor", m_oAreaFloor);
    v.Visit("m_fMaxSpeed", m_fMaxSpeed);
}

}  // namespace game
