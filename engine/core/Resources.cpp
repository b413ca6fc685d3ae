/*
 * Finds, loads and shares assets by type and resource path under one root folder. LoadAsset
 * normalizes the path, looks in the weak cache, has FindFile try the type's extensions, and runs
 * the registered loader on the file found. The shared State is guarded by a single mutex that is
 * not recursive, so it is released before FindFile, Root or a loader is called. Loaders may
 * therefore load further assets themselves.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"

#ifndef TC_DEFAULT_ASSETS_DIR
#define TC_DEFAULT_ASSETS_DIR ""
#endif

namespace engine {
namespace fs = std::filesystem;
namespace {

struct LoaderEntry {
    std::vector<std::string> extensions;
    Resources::Loader loader;
};

struct State {
    std::mutex mutex;
    fs::path root;
    bool rootSet = false;
    std::map<std::string, LoaderEntry, std::less<>> loaders;
    std::map<std::string, std::weak_ptr<Asset>, std::less<>> cache;  // "type|path"
    std::atomic<size_t> diskLoads{0};
};

// Never destroyed, so calls during static teardown still find it.
State& S() {
    static State* s = new State();
    return *s;
}

fs::path DefaultRoot() {
    if (const char* env = std::getenv("TC_ASSETS_DIR"); env && *env)
        return fs::path(env) / "Resources";
    fs::path src = TC_DEFAULT_ASSETS_DIR;
    if (!src.empty() && fs::exists(src / "Resources"))
        return src / "Resources";
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climb from the program's folder, so /opt/game/bin/run can find
        // /opt/game/assets/Resources; the file system root itself is not tried.
        for (fs::path d = exe.parent_path(); !d.empty() && d != d.root_path(); d = d.parent_path())
            if (fs::exists(d / "assets" / "Resources"))
                return d / "assets" / "Resources";
    }
    return fs::path("assets") / "Resources";
}

// The caller holds the mutex. The presence of TextAsset stands for both built-in loaders.
void EnsureBuiltinLoaders(State& s) {
    if (s.loaders.count("TextAsset"))
        return;
    s.loaders["TextAsset"] = {
        {".json", ".txt", ".bytes", ".csv", ".xml"},
        [](const fs::path& file, const std::string&) -> std::shared_ptr<Asset> {
            auto text = Resources::ReadFile(file);
            if (!text)
                return nullptr;
            auto a = std::make_shared<TextAsset>();
            a->text = std::move(*text);
            return a;
        }};
    s.loaders["Prefab"] = {
        {".json", ".prefab"},
        [](const fs::path& file, const std::string& path) -> std::shared_ptr<Asset> {
            auto text = Resources::ReadFile(file);
            if (!text)
                return nullptr;
            TemplateReport report;
            auto root = LoadTemplate(*text, report, path);
            // Errors do not fail the load as long as a root came back.
            for (auto& e : report.errors) log::Error("Template {}: {}", path, e);
            if (!root)
                return nullptr;
            return std::make_shared<Prefab>(std::move(root));
        }};
}

}  // namespace

// Destroying the unique_ptr needs the complete GameObject type, so these members are defined here.
Prefab::Prefab(std::unique_ptr<GameObject> root) : m_pRoot(std::move(root)) {}
Prefab::~Prefab() = default;

std::shared_ptr<Asset> LoadAssetByType(std::string_view type, const std::string& path) {
    return Resources::LoadAsset(type, path);
}

void Resources::SetRoot(fs::path root) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.root = std::move(root);
    s.rootSet = true;
    // Cache keys do not include the root, so entries from the old folder would answer for the new
    // one.
    s.cache.clear();
}

const fs::path& Resources::Root() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.rootSet) {
        s.root = DefaultRoot();
        s.rootSet = true;
    }
    return s.root;
}

std::string Resources::Normalize(std::string_view path) {
    // Cuts at the first dot anywhere, folders included: "a.b/c" gives "a".
    size_t dot = path.find('.');
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

void Resources::RegisterLoader(std::string type, std::vector<std::string> extensions,
                               Loader loader) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Built-ins go in first, so registering "Prefab" replaces the built-in loader, and registering
    // "TextAsset" cannot make the check skip the other one.
    EnsureBuiltinLoaders(s);
    s.loaders[std::move(type)] = {std::move(extensions), std::move(loader)};
}

std::optional<fs::path> Resources::FindFile(std::string_view type, std::string_view path) {
    const fs::path& root = Root();
    std::string key = Normalize(path);
    // A leading slash must be refused: joining an absolute path to the root would drop the root.
    if (key.empty() || key.find("..") != std::string::npos || key.front() == '/')
        return std::nullopt;
    std::vector<std::string> exts;
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        EnsureBuiltinLoaders(s);
        auto it = s.loaders.find(type);
        if (it == s.loaders.end())
            return std::nullopt;
        exts = it->second.extensions;
    }
    // The first match wins: with Map.json and Map.txt present, the TextAsset "Map" is the .json
    // file.
    for (auto& e : exts) {
        fs::path f = root / (key + e);
        std::error_code ec;
        if (fs::is_regular_file(f, ec))
            return f;
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view type, std::string_view path) {
    return FindFile(type, path).has_value();
}

std::shared_ptr<Asset> Resources::LoadAsset(std::string_view type, std::string_view path) {
    std::string key = Normalize(path);
    // The type is in the key because one path can serve two types: TextAsset and Prefab both read
    // .json.
    std::string cacheKey = std::string(type) + "|" + key;
    State& s = S();
    Loader loader;
    {
        std::lock_guard lock(s.mutex);
        EnsureBuiltinLoaders(s);
        auto c = s.cache.find(cacheKey);
        if (c != s.cache.end()) {
            // An expired entry falls through to a fresh load, which overwrites it.
            if (auto a = c->second.lock())
                return a;
        }
        auto it = s.loaders.find(type);
        TC_CHECK_RETURN(it != s.loaders.end(), nullptr, "no loader for assets of type {} ({})",
                        type, key);
        loader = it->second.loader;
    }
    auto file = FindFile(type, key);
    if (!file)
        return nullptr;
    // Counted before the loader runs, so a load that fails there counts too.
    s.diskLoads.fetch_add(1);
    std::shared_ptr<Asset> a = loader(*file, key);
    // A failure is not cached; the next call goes to disc again.
    if (!a)
        return nullptr;
    a->SetPath(key);
    std::lock_guard lock(s.mutex);
    s.cache[cacheKey] = a;
    return a;
}

std::vector<std::string> Resources::List(std::string_view type, std::string_view folder) {
    std::vector<std::string> exts;
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        EnsureBuiltinLoaders(s);
        auto it = s.loaders.find(type);
        if (it == s.loaders.end())
            return {};
        exts = it->second.extensions;
    }
    std::vector<std::string> out;
    fs::path base = Root() / std::string(folder);
    std::error_code ec;
    if (!fs::is_directory(base, ec))
        return out;
    for (auto& e : fs::recursive_directory_iterator(base, ec)) {
        if (!e.is_regular_file())
            continue;
        std::string ext = e.path().extension().string();
        if (std::find(exts.begin(), exts.end(), ext) == exts.end())
            continue;
        fs::path rel = fs::relative(e.path(), Root(), ec);
        out.push_back(Normalize(rel.generic_string()));
    }
    // unique drops only neighbouring duplicates, so sort first; Map.json and Map.txt both became
    // "Map".
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives nullopt, an empty one
// an empty string.
std::optional<std::string> Resources::ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Assets still held stay alive, but loading their path again makes a second object.
void Resources::ClearCache() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

size_t Resources::DiskLoads() {
    return S().diskLoads.load();
}

}  // namespace engine
