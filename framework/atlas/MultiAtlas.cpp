/*
 * Spreads named textures over a list of atlases grouped by class id, opening another atlas when no
 * listed one of that class takes an image. The atlas list, the map from texture name to atlas and
 * the per-class configurations are shared by nearly every method, and the first two must change
 * together: a mapped name has to lead to a listed atlas. New and added atlases go to the front of
 * the list, so inserts try the newest first. Saving writes each atlas and then a JSON list of them
 * into the settings store; loading reads that list and adds the atlases back through the same name
 * checks.
 */
#include "framework/atlas/MultiAtlas.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "engine/core/JsonGuard.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"

namespace atlas {
namespace {

using Json = nlohmann::json;

// Read without the lock by Instance(); it points at the object s_pOwner holds. Both are written
// only under _instanceLock.
std::atomic<MultiAtlas*> s_pInstance{nullptr};
std::unique_ptr<MultiAtlas> s_pOwner;

// The device's local time as yyyyMMddHHmmssffff (ffff: ten-thousandths of a second); the
// running game's clock when there is one, so tests see their virtual date.
std::string LocalTimestamp() {
    using namespace std::chrono;
    engine::LocalDateTime local;
    system_clock::time_point now;
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        // One reading of the clock serves both the calendar fields and the fraction below, so the
        // two belong to the same instant.
        now = rt->clock().Now();
        local = rt->clock().ToLocal(now);
    } else {
        now = system_clock::now();
        std::time_t t = system_clock::to_time_t(now);
        std::tm tm{};
        localtime_r(&t, &tm);
        // std::tm counts years from 1900 and months from 0, hence the two offsets.
        local.year = tm.tm_year + 1900;
        local.month = tm.tm_mon + 1;
        local.day = tm.tm_mday;
        local.hour = tm.tm_hour;
        local.minute = tm.tm_min;
        local.second = tm.tm_sec;
    }
    // The remainder is negative for a time before the epoch, and adding a second brings it back
    // into range: -1 becomes 999999. Dividing by 100 then leaves four digits, so 123456
    // microseconds print as 1234.
    auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
    if (micros < 0)
        micros += 1000000;
    return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}{:04}", local.year, local.month, local.day,
                       local.hour, local.minute, local.second, micros / 100);
}

}  // namespace

// Serialises creating and replacing the instance only. The other methods do not take it, so calls
// that change the lists and the map of one instance must not run concurrently.
std::mutex MultiAtlas::_instanceLock;

// ---- MultiAtlasFiles

std::string MultiAtlasFiles::ToJson() const {
    // Starts as an explicit array because a default Json value is null: with no files the result
    // is {"files":[]}, which FromJson reads back as an empty list.
    Json list = Json::array();
    for (const auto& f : files) list.push_back(Json{{"name", f.name}, {"path", f.path}});
    return Json{{"files", std::move(list)}}.dump();
}

// Throws on text that nests too deep, does not parse, or has a missing or wrongly typed field;
// LoadFromDisk catches all of these. The depth is tested before parsing starts.
MultiAtlasFiles MultiAtlasFiles::FromJson(std::string_view text) {
    if (!engine::JsonDepthWithin(text))
        throw std::invalid_argument("the atlas file list nests too deep");
    Json j = Json::parse(text);
    MultiAtlasFiles out;
    for (const Json& f : j.at("files")) {
        DynamicAtlas::FileInfo info;  // names are checked when a file is formed
        info.name = f.at("name").get<std::string>();
        info.path = f.at("path").get<std::string>();
        out.files.push_back(std::move(info));
    }
    return out;
}

// ---- MultiAtlas

MultiAtlas& MultiAtlas::Instance() {
    // The acquire load pairs with the release stores, so a thread that sees the pointer also sees
    // the finished object. Once it is set, callers never touch the mutex.
    MultiAtlas* p = s_pInstance.load(std::memory_order_acquire);
    if (!p) {
        std::lock_guard<std::mutex> lock(_instanceLock);
        // Another thread may have created the instance while this one waited for the lock, so the
        // pointer is read again. Relaxed order is enough here because the mutex already orders the
        // two threads.
        p = s_pInstance.load(std::memory_order_relaxed);
        if (!p) {
            s_pOwner = std::make_unique<MultiAtlas>();
            p = s_pOwner.get();
            s_pInstance.store(p, std::memory_order_release);
        }
    }
    return *p;
}

// Takes ownership and destroys the previous instance, so references obtained earlier from
// Instance() must no longer be used. A null argument makes the next Instance() call build a fresh
// one.
void MultiAtlas::SetInstance(std::unique_ptr<MultiAtlas> instance) {
    std::lock_guard<std::mutex> lock(_instanceLock);
    s_pOwner = std::move(instance);
    s_pInstance.store(s_pOwner.get(), std::memory_order_release);
}

MultiAtlas::MultiAtlas() : m_oRandom(std::random_device{}()) {}

// Asking for an unknown class stores a default configuration for it, so the lookup can grow the
// list. The result is a copy: changing it does not change the stored entry.
AtlasConfig MultiAtlas::GetAtlasConfig(int classid) {
    for (const AtlasConfig& c : m_lAtlasConfigs)
        if (c.ClassId == classid)
            return c;
    m_lAtlasConfigs.emplace_back(kDefaultWidth, kDefaultHeight, kDefaultName, classid,
                                 kDefaultMethod);
    return m_lAtlasConfigs.back();
}

// For a known class this is a partial update: a non-positive size, an empty name or the rule None
// leaves that field as it was. For example, 2048 x 0 with an empty name, applied to a 1024 x 1024
// entry, gives 2048 x 1024 under the old name. An unknown class needs a full size and a name, or
// the call throws.
void MultiAtlas::UpdateAtlasConfig(int width, int height, std::string_view name, int classid,
                                   FreeRectChoiceHeuristic method) {
    // Checked ahead of the loop, so a name rejected by an exception leaves the entry untouched
    // rather than half updated.
    if (!name.empty())
        ValidateAtlasName(name);
    for (AtlasConfig& c : m_lAtlasConfigs) {
        if (c.ClassId != classid)
            continue;
        if (width > 0)
            c.Width = width;
        if (height > 0)
            c.Height = height;
        if (!name.empty())
            c.Name = std::string(name);
        if (classid > 0)
            c.ClassId = classid;
        if (method != FreeRectChoiceHeuristic::None)
            c.Method = method;
        return;
    }
    // A new class takes these values as they are; an atlas could not be made from them later.
    if (width <= 0 || height <= 0 || name.empty())
        throw std::invalid_argument(fmt::format(
            "atlas configuration of class {} needs a positive size and a name, not {} x {} "
            "named \"{}\"",
            classid, width, height, name));
    m_lAtlasConfigs.emplace_back(width, height, std::string(name), classid, method);
}

// Works on a copy of the configuration, because the call below passes its name as a view and
// writes to the stored entry while that view is in use.
std::shared_ptr<DynamicAtlas> MultiAtlas::NewAtlas(int classid) {
    AtlasConfig c = GetAtlasConfig(classid);
    return NewAtlas(c.Width, c.Height, c.Name, c.ClassId, c.Method);
}

// Either of an atlas's two names makes a name taken.
bool MultiAtlas::NameInList(std::string_view name) const {
    return std::any_of(m_lAtlasList.begin(), m_lAtlasList.end(), [&](const auto& a) {
        return a->Name() == name || a->TextureName() == name;
    });
}

// Two atlases of one name would save over each other's files: a taken name gets the local
// time, and "_2", "_3"... when two atlases are named within the same tick.
std::string MultiAtlas::UniqueName(std::string_view name) const {
    std::string unique(name);
    if (!NameInList(unique))
        return unique;
    unique += LocalTimestamp();
    std::string stamped = unique;
    // The counter is appended to the stamped name, not to the previous attempt, so the third atlas
    // of one tick ends in "_3" and not in "_2_3".
    for (int n = 2; NameInList(unique); ++n) unique = stamped + "_" + std::to_string(n);
    return unique;
}

std::shared_ptr<DynamicAtlas> MultiAtlas::NewAtlas(int width, int height, std::string_view name,
                                                   int classid, FreeRectChoiceHeuristic method) {
    ValidateAtlasName(name);
    // The values given here also become the class's configuration, so later atlases opened for it
    // by InsertTexture follow them. The plain name is stored, not the unique one; otherwise time
    // stamps would pile up from atlas to atlas.
    UpdateAtlasConfig(width, height, name, classid, method);
    auto atlas = std::make_shared<DynamicAtlas>(width, height, UniqueName(name), classid, method);
    m_lAtlasList.insert(m_lAtlasList.begin(), atlas);
    return atlas;
}

bool MultiAtlas::InsertTexture(const engine::Texture2D& source, int classid) {
    return InsertTexture(source.path(), source, classid);
}

bool MultiAtlas::InsertTexture(std::string_view name, const engine::Texture2D& source,
                               int classid) {
    std::string key(name);
    // Texture names are unique across all classes: a name already mapped is left where it is, even
    // when classid differs or the image has changed.
    if (m_oTextureAtlasMap.count(key)) {
        engine::log::Info("MultiAtlas: has exist texture {}", key);
        return true;
    }
    for (const auto& atlas : m_lAtlasList) {
        if (atlas->classID() != classid)
            continue;
        if (atlas->Insert(key, source)) {
            m_oTextureAtlasMap[key] = atlas;
            return true;
        }
    }
    // Adds to the front of m_lAtlasList, which invalidates iterators into it, so this has to stay
    // outside the loop above.
    auto atlas = NewAtlas(classid);
    if (!atlas->Insert(key, source)) {
        // Not even a fresh atlas holds it: record nothing and keep no empty atlas, so that a
        // later image of this name that fits is still placed.
        std::erase(m_lAtlasList, atlas);
        engine::log::Warn("MultiAtlas: texture {} ({} x {}) fits no atlas of class {}", key,
                          source.width(), source.height(), classid);
        return false;
    }
    m_oTextureAtlasMap[key] = atlas;
    return false;
}

bool MultiAtlas::DeleteTexture(std::string_view name) {
    auto it = m_oTextureAtlasMap.find(std::string(name));
    if (it == m_oTextureAtlasMap.end()) {
        engine::log::Warn("MultiAtlas: not exist texture {}", name);
        return false;
    }
    // Copies the pointer before the erase, which destroys the map's own and invalidates the
    // iterator. The name is unmapped whatever the atlas then answers.
    auto atlas = it->second;
    m_oTextureAtlasMap.erase(it);
    return atlas->Delete(name);
}

bool MultiAtlas::RandomDeleteTexture() {
    // With no textures the picked name is empty and the map holds nothing to match it, so the call
    // logs a warning and returns false.
    return DeleteTexture(GetRandomName());
}

std::string MultiAtlas::GetRandomName() {
    if (m_oTextureAtlasMap.empty())
        return {};
    // Both bounds are inclusive, hence the -1: three names give 0 to 2. The empty case has to
    // return first, as 0 - 1 would wrap to a huge bound.
    std::uniform_int_distribution<size_t> pick(0, m_oTextureAtlasMap.size() - 1);
    auto it = m_oTextureAtlasMap.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(pick(m_oRandom)));
    return it->first;
}

std::optional<DynamicAtlas::SourceInfo> MultiAtlas::GetTextureInfo(std::string_view name) {
    auto it = m_oTextureAtlasMap.find(std::string(name));
    if (it == m_oTextureAtlasMap.end()) {
        engine::log::Warn("MultiAtlas: not exist texture {}", name);
        return std::nullopt;
    }
    return it->second->Get(name);
}

bool MultiAtlas::AddAtlas(std::shared_ptr<DynamicAtlas> atlas) {
    // Names mapped so far in this call, kept for undoing them. If an atlas brings a, b and c while
    // c is already mapped, a and b are erased again and c keeps its earlier atlas.
    std::vector<std::string> mapped;
    for (const RectData& d : atlas->GetRectLists()) {
        if (m_oTextureAtlasMap.count(d.texName)) {
            engine::log::Warn("MultiAtlas: {} has exists; atlas {} not added", d.texName,
                              atlas->TextureName());
            // A refused atlas leaves no names behind.
            for (const auto& n : mapped) m_oTextureAtlasMap.erase(n);
            return false;
        }
        m_oTextureAtlasMap[d.texName] = atlas;
        mapped.push_back(d.texName);
    }
    // Done only after every texture name is accepted, so a refused atlas keeps its own name. The
    // map is keyed by texture name, so renaming the atlas needs no change there.
    if (NameInList(atlas->Name()) || NameInList(atlas->TextureName())) {
        std::string unique = UniqueName(atlas->TextureName());
        engine::log::Warn("MultiAtlas: an atlas named {} is already open; the added one is {}",
                          atlas->TextureName(), unique);
        atlas->Rename(unique);
    }
    // The move empties the parameter, so it must come after the last use of atlas.
    m_lAtlasList.insert(m_lAtlasList.begin(), std::move(atlas));
    return true;
}

void MultiAtlas::ApplyAtlas() {
    for (const auto& atlas : m_lAtlasList) atlas->Apply();
}

std::string MultiAtlas::FolderOr(std::string_view path) {
    if (path.empty())
        return DynamicAtlas::FileInfo::DefaultPath();
    std::string folder(path);
    // "a/b" becomes "a/b/", while "a/b/" stays as it is. back() needs a non-empty string, which
    // the return above ensures.
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

// Matches by identity rather than by name or class, so other atlases of the same class keep their
// textures.
void MultiAtlas::UnmapAtlas(const DynamicAtlas* atlas) {
    std::erase_if(m_oTextureAtlasMap, [&](const auto& kv) { return kv.second.get() == atlas; });
}

void MultiAtlas::AtlasDelete(std::string_view name, std::string_view path) {
    ValidateAtlasName(name);
    auto it = std::find_if(m_lAtlasList.begin(), m_lAtlasList.end(),
                           [&](const auto& a) { return a->TextureName() == name; });
    // Without an open atlas of that name nothing happens, not even to a file of that name in the
    // folder.
    if (it == m_lAtlasList.end())
        return;
    DynamicAtlas::DeleteFile(DynamicAtlas::FileInfo(std::string(name), FolderOr(path)));
    // Names of a removed atlas go with it, so a lookup never finds an atlas that is gone.
    UnmapAtlas(it->get());
    // Comes last because it invalidates the iterator that the unmapping reads.
    m_lAtlasList.erase(it);
}

void MultiAtlas::ClearAtlas(int classid, std::string_view path) {
    std::string folder = FolderOr(path);
    // -1 stands for every class. The configurations survive both branches, so later atlases still
    // use them.
    if (classid == -1) {
        m_oTextureAtlasMap.clear();
        for (const auto& atlas : m_lAtlasList)
            DynamicAtlas::DeleteFile(DynamicAtlas::FileInfo(atlas->TextureName(), folder));
        m_lAtlasList.clear();
        return;
    }
    // Runs backwards so that erasing entry i shifts only entries already visited. The test
    // decrements after comparing: three atlases give 2, 1, 0, and the unsigned index is not used
    // after wrapping.
    for (size_t i = m_lAtlasList.size(); i-- > 0;) {
        auto atlas = m_lAtlasList[i];
        if (atlas->classID() != classid)
            continue;
        // The first match drops the names of the whole class at once; further matches find none
        // left.
        std::erase_if(m_oTextureAtlasMap,
                      [&](const auto& kv) { return kv.second->classID() == classid; });
        DynamicAtlas::DeleteFile(DynamicAtlas::FileInfo(atlas->TextureName(), folder));
        m_lAtlasList.erase(m_lAtlasList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void MultiAtlas::SaveOnDisk(std::string_view key, std::string_view path) {
    std::string folder = FolderOr(path);
    MultiAtlasFiles files;
    // One atlas that cannot be written costs only itself: the others are saved and listed.
    for (const auto& atlas : m_lAtlasList) {
        try {
            files.files.push_back(
                atlas->Save(DynamicAtlas::FileInfo(atlas->TextureName(), folder)));
        } catch (const std::exception& e) {
            engine::log::Error("MultiAtlas: atlas {} is not saved: {}", atlas->TextureName(),
                               e.what());
        }
    }
    // Written after the atlases, so the list names only those whose Save returned. It replaces
    // what was stored under the key, and an atlas that failed is absent from it.
    engine::Settings::SetString(key, files.ToJson());
    engine::Settings::Save();
}

// Adds to the atlases already open instead of replacing them. Since AddAtlas inserts at the front,
// atlases saved in the order A, B end up as B, A.
void MultiAtlas::LoadFromDisk(std::string_view key) {
    std::string text = engine::Settings::GetString(key);
    if (text.empty()) {
        engine::log::Warn(
            "MultiAtlas: the atlas file list \"{}\" is missing from the settings "
            "store",
            key);
        return;
    }
    // Declared outside the try so that it outlives it; a list that cannot be read changes nothing
    // in this object.
    MultiAtlasFiles files;
    try {
        files = MultiAtlasFiles::FromJson(text);
    } catch (const std::exception& e) {
        engine::log::Warn(
            "MultiAtlas: the atlas file list \"{}\" in the settings store is "
            "corrupt: {}",
            key, e.what());
        return;
    }
    for (const auto& info : files.files) {
        DynamicAtlas::LoadStatus status = DynamicAtlas::LoadStatus::Missing;
        std::shared_ptr<DynamicAtlas> atlas;
        // An invalid_argument costs only the entry that raised it; any other exception leaves this
        // method, with the atlases added so far still in place.
        try {
            atlas = DynamicAtlas::Load(info, &status);
        } catch (const std::invalid_argument& e) {
            engine::log::Warn("MultiAtlas: skipping listed atlas: {}", e.what());
            continue;
        }
        if (status == DynamicAtlas::LoadStatus::Missing) {
            engine::log::Warn("Load atlas {} is not exists!", info.name);
            return;
        }
        // The pointer can be null although the status is not Missing; such an entry is passed
        // over, since AddAtlas dereferences its argument at once.
        if (atlas)
            AddAtlas(std::move(atlas));
    }
}

}  // namespace atlas
