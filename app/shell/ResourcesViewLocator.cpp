/*
 * Loads templates, sprites and clips by path, and template bundles by URL. Path loads share one
 * map of weak pointers, so an entry is reused only while something else holds the asset. Bundle
 * loads run as a routine that downloads, optionally deciphers and then parses a document, whose
 * templates are built later, on request. Views come from copying an inactive template under a
 * parent.
 */
#include "app/shell/ResourcesViewLocator.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>

#include "data/AesStream.h"
#include "data/EncryptHelper.h"
#include "data/Stream.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/JsonGuard.h"
#include "engine/core/Resources.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Sprite.h"

namespace game {

// Static, so one bundle is shared by all locators. The encrypted loader unloads the previous one
// before putting a new one here.
std::shared_ptr<AssetBundle> ResourcesViewLocator::m_oBundle;

// ---- bundles ------------------------------------------------------------------------------

std::shared_ptr<AssetBundle> AssetBundle::LoadFromText(std::string_view text) {
    // Bundles come from a server; templates nest deeper than records, but not without bound.
    constexpr size_t kMaxBundleDepth = 512;
    // Runs on the raw text, so a document nested too deeply is refused before any tree is built.
    if (!engine::JsonDepthWithin(text, kMaxBundleDepth))
        return nullptr;
    // With exceptions turned off, bad JSON gives a discarded value, which fails the is_object test
    // below and ends as null.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("templates") || !doc["templates"].is_object())
        return nullptr;
    auto bundle = std::make_shared<AssetBundle>();
    // Each template goes back to text, so LoadAsset can build it alone and a broken one does not
    // spoil the rest.
    for (auto& [name, value] : doc["templates"].items()) bundle->m_mTexts[name] = value.dump();
    return bundle;
}

std::shared_ptr<engine::Prefab> AssetBundle::LoadAsset(const std::string& name) {
    // Looked up before the unloaded test, so a bundle unloaded with false still hands out the
    // templates it has already built.
    if (auto it = m_mLoaded.find(name); it != m_mLoaded.end())
        return it->second;
    if (m_bUnloaded)
        return nullptr;
    auto it = m_mTexts.find(name);
    if (it == m_mTexts.end())
        return nullptr;
    engine::TemplateReport report;
    auto root = engine::LoadTemplate(it->second, report, name);
    for (auto& e : report.errors) engine::log::Warn("bundle template {}: {}", name, e);
    if (!root)
        return nullptr;
    auto prefab = std::make_shared<engine::Prefab>(std::move(root));
    prefab->SetPath(name);
    m_mLoaded[name] = prefab;
    return prefab;
}

std::vector<std::string> AssetBundle::Names() const {
    std::vector<std::string> out;
    for (auto& [name, text] : m_mTexts) out.push_back(name);
    return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    m_bUnloaded = true;
    m_mTexts.clear();
    if (unloadAllLoadedObjects)
        m_mLoaded.clear();
}

// ---- the locator ----------------------------------------------------------------------------

std::string ResourcesViewLocator::Normalize(std::string_view name) {
    // Cuts at the first dot anywhere in the path: "Prefabs/Home.v2.prefab" gives "Prefabs/Home",
    // and a dot in a folder name cuts there too.
    size_t dot = name.find('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::shared_ptr<engine::Prefab> ResourcesViewLocator::GetTemplate(std::string_view name) {
    std::string key = Normalize(name);
    // Sprites and clips live in the same map, so the cast may fail for a live entry. The template
    // is then loaded and takes over the key.
    auto it = templates.find(key);
    if (it != templates.end())
        if (auto prefab = std::dynamic_pointer_cast<engine::Prefab>(it->second.lock()))
            return prefab;
    auto prefab = engine::Resources::Load<engine::Prefab>(key);
    if (!prefab)
        return nullptr;
    // Done on the shared template before any copy is made, so a copy does not become active until
    // its caller activates it.
    prefab->Root()->SetActive(false);
    templates[key] = prefab;
    return prefab;
}

std::shared_ptr<engine::Asset> ResourcesViewLocator::Cached(std::string_view name) const {
    auto it = templates.find(Normalize(name));
    return it == templates.end() ? nullptr : it->second.lock();
}

namespace {

template <class A>
std::shared_ptr<A> LoadCached(std::map<std::string, std::weak_ptr<engine::Asset>>& templates,
                              std::string_view name) {
    std::string key = ResourcesViewLocator::Normalize(name);
    auto it = templates.find(key);
    // The type is compared first because the static cast does no check of its own. An expired
    // entry or one of another type leads to a fresh load.
    if (it != templates.end())
        if (auto asset = it->second.lock(); asset && asset->AssetType() == A::kAssetType)
            return std::static_pointer_cast<A>(asset);
    auto asset = engine::Resources::Load<A>(key);
    if (asset)
        templates[key] = asset;
    return asset;
}

}  // namespace

std::shared_ptr<engine::Sprite> ResourcesViewLocator::LoadSprite(std::string_view name) {
    return LoadCached<engine::Sprite>(templates, name);
}

std::shared_ptr<engine::AudioClip> ResourcesViewLocator::LoadAudioClip(std::string_view name) {
    return LoadCached<engine::AudioClip>(templates, name);
}

engine::GameObject* ResourcesViewLocator::InstantiateTemplate(const engine::Prefab& prefab,
                                                              engine::Transform* parent) {
    engine::GameObject* go = engine::Instantiate(prefab.Root(), parent, false);
    go->SetName(prefab.Root()->GetName());
    return go;
}

// The url is taken by value so it outlives the suspensions. Both out and error are references, so
// the awaiting routine must keep them alive until this one ends.
engine::Routine ResourcesViewLocator::FetchBundle(std::string url, bool encrypted,
                                                  std::shared_ptr<AssetBundle>& out,
                                                  std::string& error,
                                                  std::function<void(float)> progress) {
    auto request = engine::net::WebRequest::Get(url);
    if (encrypted)
        request->SetTimeout(kEncryptedRequestTimeout);
    request->Send();
    // Polls once per frame; a negative download progress is reported as 0.
    while (!request->isDone()) {
        if (progress)
            progress(std::max(0.0f, request->downloadProgress()));
        co_await engine::NextFrame();
    }
    if (request->result() != engine::net::WebRequestResult::Success) {
        error = request->error();
        engine::log::Error("ERROR{}", error);
        co_return;
    }
    std::string body = request->text();
    if (encrypted) {
        auto memory =
            std::make_shared<MemoryStream>(std::vector<uint8_t>(body.begin(), body.end()));
        std::vector<uint8_t> salt = EncryptHelper::UniqueSalt();
        AesStream cipher(memory, EncryptHelper::Password(), salt);
        std::vector<uint8_t> plain(body.size());
        // The buffer is as long as the enciphered body, and got says how much of it was filled. If
        // 32 bytes decipher to 20, body is cut to 20. An empty body skips the read.
        size_t got = plain.empty() ? 0 : cipher.Read(plain.data(), 0, plain.size());
        cipher.Close();  // closes the memory stream too
        body.assign(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(got));
    }
    out = AssetBundle::LoadFromText(body);
    if (!out) {
        error = "not an asset bundle";
        engine::log::Warn("{}: not an asset bundle", url);
    }
}

void ResourcesViewLocator::StreamToFile(Stream& stream, const std::string& fileName) {
    int64_t length = stream.Length();
    if (length < 0 || length > INT32_MAX)
        throw std::runtime_error("stream too long for " + fileName);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    stream.SetPosition(0);
    size_t read = 0;
    // A read may return less than asked: 10 bytes may arrive as 4, 4 and 2. Zero ends the loop
    // early, and only the bytes received are written.
    while (read < bytes.size()) {
        size_t n = stream.Read(bytes.data(), read, bytes.size() - read);
        if (n == 0)
            break;
        read += n;
    }
    stream.SetPosition(0);
    // Opened after the reading is done, so a stream that throws leaves an existing file untouched.
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    if (!file)
        throw std::runtime_error("cannot write " + fileName);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(read));
    if (!file)
        throw std::runtime_error("cannot write " + fileName);
}

}  // namespace game
