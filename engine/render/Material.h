#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Named float and colour overrides. Materials carry one as their own values, and a renderer's
// property block overrides them per object without copying the material.
class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float v) { m_mFloats[std::string(name)] = v; }
    float GetFloat(std::string_view name, float def = 0) const;
    bool HasFloat(std::string_view name) const { return m_mFloats.find(name) != m_mFloats.end(); }
    void SetColor(std::string_view name, Color c) { m_mColors[std::string(name)] = c; }
    Color GetColor(std::string_view name, Color def = Color::White()) const;
    bool HasColor(std::string_view name) const { return m_mColors.find(name) != m_mColors.end(); }
    void Clear() {
        m_mFloats.clear();
        m_mColors.clear();
    }
    bool empty() const { return m_mFloats.empty() && m_mColors.empty(); }
    uint64_t Hash() const;

private:
    std::map<std::string, float, std::less<>> m_mFloats;
    std::map<std::string, Color, std::less<>> m_mColors;
};

// Surface look for the lit shader: a colour, a main texture (multiplied), and float properties.
// Floats the shader reads: "_Rim" (rim light strength, default 0.35), "_Ambient" (default
// 1), "_Emission" (0..1, unlit share), "_Strength" (0..1: the part of the surface with
// u <= _Strength is drawn tinted by "_FillColor", the rest dimmed; 1 when unset, so plain
// materials show whole). A renderer's property block overrides these per object.
class Material : public Asset {
    TC_ASSET(Material)
public:
    Material() = default;
    explicit Material(Color c) : color(c) {}
    static std::shared_ptr<Material> Create(Color c, std::shared_ptr<Texture2D> tex = nullptr);
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    Color color = Color::White();
    std::shared_ptr<Texture2D> mainTexture;
    bool transparent = false;  // blended, drawn after the opaque objects

    void SetFloat(std::string_view name, float v) { m_oProperties.SetFloat(name, v); }
    float GetFloat(std::string_view name, float def = 0) const {
        return m_oProperties.GetFloat(name, def);
    }
    bool HasFloat(std::string_view name) const { return m_oProperties.HasFloat(name); }
    void SetColor(std::string_view name, Color c) { m_oProperties.SetColor(name, c); }
    Color GetColor(std::string_view name, Color def = Color::White()) const {
        return m_oProperties.GetColor(name, def);
    }
    const MaterialPropertyBlock& properties() const { return m_oProperties; }

private:
    MaterialPropertyBlock m_oProperties;
};

// Loader for "Material" resources: a ".mat" JSON file {"color":[r,g,b,a], "mainTexture":
// "Textures/Wood", "transparent":false, "floats":{"_Rim":0.5}, "colors":{"_FillColor":[...]}}.
void RegisterMaterialLoader();

}  // namespace engine
