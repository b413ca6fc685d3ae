#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"

namespace engine {

class GameObject;

// Something loaded by resource path and shared: templates, text assets, and (from their
// modules) sprites, textures, meshes, clips and fonts.
class Asset {
public:
    virtual ~Asset() = default;
    virtual std::string_view AssetType() const = 0;
    const std::string& path() const { return m_sPath; }
    void SetPath(std::string p) { m_sPath = std::move(p); }

private:
    std::string m_sPath;
};

#define TC_ASSET(Type)                                    \
public:                                                   \
    static constexpr std::string_view kAssetType = #Type; \
    std::string_view AssetType() const override {         \
        return kAssetType;                                \
    }                                                     \
                                                          \
private:

class TextAsset : public Asset {
    TC_ASSET(TextAsset)
public:
    std::string text;
};

// An object template: a detached node tree. Its instances are made by Instantiate.
class Prefab : public Asset {
    TC_ASSET(Prefab)
public:
    explicit Prefab(std::unique_ptr<GameObject> root);
    ~Prefab() override;
    GameObject* Root() const { return m_pRoot.get(); }

private:
    std::unique_ptr<GameObject> m_pRoot;
};

std::shared_ptr<Asset> LoadAssetByType(std::string_view type, const std::string& path);

template <class T>
requires std::derived_from<T, Asset>
void FieldVisitor::Visit(const char* name, std::shared_ptr<T>& p) {
    std::shared_ptr<Asset> a = p;
    VisitAsset(name, AssetField{a, [](const std::string& path) {
                                    return LoadAssetByType(T::kAssetType, path);
                                }});
    p = std::dynamic_pointer_cast<T>(a);
}

}  // namespace engine
