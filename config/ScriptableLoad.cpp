/*
 * Loads each configuration table on first use and answers title and text lookups from the cached
 * copies. Every accessor goes through a Cached slot, which runs ReadTable and the table's FromJson
 * once and then hands out a reference to the stored value. Those references, and the pointer from
 * GetTitleData, stay valid until ResetCaches.
 */
#include "config/ScriptableLoad.h"

#include <fmt/format.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "config/Localization.h"
#include "engine/core/Asset.h"
#include "engine/core/Resources.h"

namespace game {

namespace {

std::string ReadTable(const char* path) {
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset)
        throw TableLoadError(
            fmt::format("Configuration table \"{}\" could not be loaded: no such resource under {}",
                        path, engine::Resources::Root().string()));
    return asset->text;
}

// One lazily loaded value: a lock-free read once present, its own lock while loading. The
// owner keeps the value alive; the atomic pointer publishes it to other threads.
template <class T>
class Cached {
public:
    // The acquire load pairs with the release store, so a reader that sees the pointer also sees
    // the finished value. The second look, under the lock, keeps a thread that waited from loading
    // again. If load throws, nothing is stored and the next call tries again. A load function must
    // not ask for its own slot, as the lock is already held.
    template <class Load>
    const T& Get(Load load) {
        if (const T* p = m_pValue.load(std::memory_order_acquire))
            return *p;
        std::lock_guard lock(m_oLock);
        if (const T* p = m_pValue.load(std::memory_order_relaxed))
            return *p;
        m_pOwner = std::make_unique<T>(load());
        m_pValue.store(m_pOwner.get(), std::memory_order_release);
        return *m_pOwner;
    }
    void Reset() {
        std::lock_guard lock(m_oLock);
        // The pointer is withdrawn before the value is destroyed; references handed out earlier
        // dangle from then on.
        m_pValue.store(nullptr, std::memory_order_release);
        m_pOwner.reset();
    }

private:
    std::mutex m_oLock;
    std::atomic<const T*> m_pValue{nullptr};
    std::unique_ptr<T> m_pOwner;
};

struct Caches {
    Cached<std::vector<TitleScriptableData>> titles;
    Cached<UserLevelScriptable> userLevels;
    Cached<LevelScriptable> levels;
    Cached<ModelScriptable> models;
    Cached<LocalizationScriptable> localization;
};

// Left allocated for good, so tables remain readable during static destruction.
Caches& C() {
    static Caches* c = new Caches();
    return *c;
}

}  // namespace

const LevelScriptable& ScriptableLoad::GameLevelData() {
    return C().levels.Get(
        [] { return LevelScriptable::FromJson(ReadTable(kLevelPath), kLevelPath); });
}

const ModelScriptable& ScriptableLoad::ModelItems() {
    return C().models.Get(
        [] { return ModelScriptable::FromJson(ReadTable(kModelPath), kModelPath); });
}

const UserLevelScriptable& ScriptableLoad::UserLevelData() {
    return C().userLevels.Get(
        [] { return UserLevelScriptable::FromJson(ReadTable(kUserLevelPath), kUserLevelPath); });
}

const std::vector<TitleScriptableData>& ScriptableLoad::TitleDataLists() {
    return C().titles.Get(
        [] { return TitleScriptable::FromJson(ReadTable(kTitlePath), kTitlePath).DataArray; });
}

const LocalizationScriptable::Index& ScriptableLoad::LocalizationDataMap() {
    const LocalizationScriptable& table = C().localization.Get([] {
        return LocalizationScriptable::FromJson(ReadTable(kLocalizationPath), kLocalizationPath);
    });
    return table.KeyDatas();
}

const TitleScriptableData* ScriptableLoad::GetTitleData(int level) {
    // Both ends are inclusive: a title with min 5 and max 9 holds levels 5 and 9.
    for (const TitleScriptableData& t : TitleDataLists())
        if (t.min <= level && level <= t.max)
            return &t;
    return nullptr;
}

std::string ScriptableLoad::GetLangueData(std::string_view key) {
    const auto& map = LocalizationDataMap();
    auto it = map.find(key);
    if (it == map.end())
        return {};
    const LocalizationScriptableData& r = it->second;
    // The language is read on each call, so a change shows at the next lookup without reloading
    // the table.
    switch (static_cast<Localization>(CurrentLanguage())) {
        case Localization::EN_US:
            return r.en_us;
        case Localization::ZH_CN:
            return r.zh_cn;
        case Localization::JA_JP:
            return r.ja_jp;
        default:
            return r.zh_tw;
    }
}

// The first table that fails throws, and the ones after it are not loaded.
void ScriptableLoad::LoadAll() {
    GameLevelData();
    ModelItems();
    UserLevelData();
    TitleDataLists();
    LocalizationDataMap();
}

void ScriptableLoad::ResetCaches() {
    Caches& c = C();
    c.titles.Reset();
    c.userLevels.Reset();
    c.levels.Reset();
    c.models.Reset();
    c.localization.Reset();
}

}  // namespace game
