#pragma once

// Turns a resource path ("Prefabs/HomePage") into a live object: loads the template (keeping a
// weak cache of templates by path), instantiates it under a parent and hands back a component
// of the requested type. Sprites and sound clips go through the same cache. The cache never
// keeps a template alive by itself. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "framework/async/Executors.h"
#include "framework/async/ProgressResult.h"

namespace engine {
class Sprite;
class AudioClip;
}  // namespace engine

namespace game {

class Stream;

// A path or URL that gave nothing; the message is the path or URL.
class NotFoundException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A set of templates fetched as one document: {"templates": {"Name": {template}, ...}}.
class AssetBundle {
public:
    // Null when the text is not such a document.
    static std::shared_ptr<AssetBundle> LoadFromText(std::string_view text);
    // The template of that name, built on first use; null when absent or broken.
    std::shared_ptr<engine::Prefab> LoadAsset(const std::string& name);
    std::vector<std::string> Names() const;
    // Forgets the documents; templates already loaded stay alive with their holders unless
    // `unloadAllLoadedObjects`, which also drops the bundle's own references to them.
    void Unload(bool unloadAllLoadedObjects);
    bool IsUnloaded() const { return m_bUnloaded; }

private:
    std::map<std::string, std::string> m_mTexts;
    std::map<std::string, std::shared_ptr<engine::Prefab>> m_mLoaded;
    bool m_bUnloaded = false;
};

class ResourcesViewLocator {
public:
    template <class T>
    using ViewResult = async::IProgressResult<float, engine::Ref<T>>;
    static constexpr double kEncryptedRequestTimeout = 15.0;

    // The path cut before its first "." (with and without a file extension give one key).
    static std::string Normalize(std::string_view name);

    // A component T on a new instance of the template at `name`, active when `visible`; null
    // when there is no template or it has no T (nothing is then instantiated).
    template <class T>
    T* LoadView(std::string_view name, engine::Transform* parent, bool visible = true) {
        auto prefab = GetTemplate(name);
        if (!prefab || !prefab->Root()->GetComponent<T>())
            return nullptr;
        engine::GameObject* go = InstantiateTemplate(*prefab, parent);
        T* view = go->GetComponent<T>();
        if (!view) {
            engine::DestroyImmediate(go);
            return nullptr;
        }
        go->SetActive(visible);
        return view;
    }

    // The cached or freshly loaded sprite or clip (shared and never changed); null when absent.
    std::shared_ptr<engine::Sprite> LoadSprite(std::string_view name);
    std::shared_ptr<engine::AudioClip> LoadAudioClip(std::string_view name);

    // The template at `name` from the cache or the resources, made inactive (so that its
    // instances start inactive) and cached weakly.
    std::shared_ptr<engine::Prefab> GetTemplate(std::string_view name);
    // What the cache holds for a path now (tests).
    std::shared_ptr<engine::Asset> Cached(std::string_view name) const;

    // Asynchronous forms: the result completes with the component or fails with
    // NotFoundException (the path or the URL); progress runs from 0 to 1. Each starts its
    // routine on the main-thread executor and returns at once. The instance keeps the
    // template's inactive state.
    template <class T>
    std::shared_ptr<ViewResult<T>> LoadViewAsync(
        std::string name, engine::Transform* parent,
        std::function<void(const float&)> progressCallback = {});
    // `url` gives an asset bundle document; `templateName` names the template in it.
    template <class T>
    std::shared_ptr<ViewResult<T>> LoadAssetAsync(
        std::string url, std::string templateName, engine::Transform* parent,
        std::function<void(const float&)> progressCallback = {});
    // The same for a bundle stored enciphered with the asset cipher. An HTTP error is logged
    // and fails the result.
    template <class T>
    std::shared_ptr<ViewResult<T>> LoadAssetWithEncryptAsync(
        std::string url, std::string templateName, engine::Transform* parent,
        std::function<void(ViewResult<T>&)> resultCallback = {});

    // Reads the whole stream (its length must fit a 32-bit count), rewinds it, and writes the
    // bytes to `fileName`, creating or replacing the file. std::runtime_error on failure.
    static void StreamToFile(Stream& stream, const std::string& fileName);

    // The bundle most recently loaded by the encrypted loader.
    static std::shared_ptr<AssetBundle> m_oBundle;

private:
    engine::GameObject* InstantiateTemplate(const engine::Prefab& prefab,
                                            engine::Transform* parent);
    template <class T>
    static T* InstantiateFrom(ResourcesViewLocator& self,
                              const std::shared_ptr<engine::Prefab>& prefab,
                              engine::Transform* parent) {
        if (!prefab)
            return nullptr;
        engine::GameObject* go = self.InstantiateTemplate(*prefab, parent);
        T* view = go->GetComponent<T>();
        if (!view)
            engine::DestroyImmediate(go);
        return view;
    }
    // Fetches a bundle document (deciphered when `encrypted`). Fills `error` on failure.
    engine::Routine FetchBundle(std::string url, bool encrypted, std::shared_ptr<AssetBundle>& out,
                                std::string& error, std::function<void(float)> progress);

    std::map<std::string, std::weak_ptr<engine::Asset>> templates;
};

// ---- asynchronous loaders -----------------------------------------------------------------

template <class T>
std::shared_ptr<ResourcesViewLocator::ViewResult<T>> ResourcesViewLocator::LoadViewAsync(
    std::string name, engine::Transform* parent,
    std::function<void(const float&)> progressCallback) {
    engine::Ref<engine::Transform> parentRef(parent);
    auto result = async::Executors::RunOnRoutine(
        [this, name,
         parentRef](std::shared_ptr<async::IProgressPromise<float, engine::Ref<T>>> promise)
            -> engine::Routine {
            std::string key = Normalize(name);
            promise->UpdateProgress(0.0f);
            co_await engine::NextFrame();
            auto prefab = GetTemplate(key);
            T* view = prefab && prefab->Root()->GetComponent<T>()
                          ? InstantiateFrom<T>(*this, prefab, parentRef.Get())
                          : nullptr;
            promise->UpdateProgress(1.0f);
            if (!view) {
                promise->SetException(std::make_exception_ptr(NotFoundException(key)));
                co_return;
            }
            promise->SetResult(engine::Ref<T>(view));
        });
    if (progressCallback)
        result->Callbackable().OnProgressCallback(std::move(progressCallback));
    return result;
}

template <class T>
std::shared_ptr<ResourcesViewLocator::ViewResult<T>> ResourcesViewLocator::LoadAssetAsync(
    std::string url, std::string templateName, engine::Transform* parent,
    std::function<void(const float&)> progressCallback) {
    engine::Ref<engine::Transform> parentRef(parent);
    auto result = async::Executors::RunOnRoutine(
        [this, url, templateName,
         parentRef](std::shared_ptr<async::IProgressPromise<float, engine::Ref<T>>> promise)
            -> engine::Routine {
            std::shared_ptr<AssetBundle> bundle;
            std::string error;
            co_await FetchBundle(url, false, bundle, error,
                                 [promise](float p) { promise->UpdateProgress(p); });
            T* view =
                bundle ? InstantiateFrom<T>(*this, bundle->LoadAsset(templateName), parentRef.Get())
                       : nullptr;
            if (bundle)
                bundle->Unload(false);
            promise->UpdateProgress(1.0f);
            if (!view) {
                promise->SetException(std::make_exception_ptr(NotFoundException(url)));
                co_return;
            }
            promise->SetResult(engine::Ref<T>(view));
        });
    if (progressCallback)
        result->Callbackable().OnProgressCallback(std::move(progressCallback));
    return result;
}

template <class T>
std::shared_ptr<ResourcesViewLocator::ViewResult<T>>
ResourcesViewLocator::LoadAssetWithEncryptAsync(
    std::string url, std::string templateName, engine::Transform* parent,
    std::function<void(ViewResult<T>&)> resultCallback) {
    engine::Ref<engine::Transform> parentRef(parent);
    auto result = async::Executors::RunOnRoutine(
        [this, url, templateName,
         parentRef](std::shared_ptr<async::IProgressPromise<float, engine::Ref<T>>> promise)
            -> engine::Routine {
            std::shared_ptr<AssetBundle> bundle;
            std::string error;
            co_await FetchBundle(url, true, bundle, error, {});
            if (bundle) {
                if (m_oBundle)
                    m_oBundle->Unload(false);
                m_oBundle = bundle;
            }
            T* view =
                bundle ? InstantiateFrom<T>(*this, bundle->LoadAsset(templateName), parentRef.Get())
                       : nullptr;
            promise->UpdateProgress(1.0f);
            if (!view) {
                promise->SetException(std::make_exception_ptr(NotFoundException(url)));
                co_return;
            }
            promise->SetRoutine(0);
            promise->SetResult(engine::Ref<T>(view));
        });
    if (resultCallback)
        result->Callbackable().OnCallback(
            [cb = std::move(resultCallback)](async::IProgressResult<float, engine::Ref<T>>& r) {
                cb(r);
            });
    return result;
}

}  // namespace game
