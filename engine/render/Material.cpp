/*
 * Stores named float and colour values for materials and per-object overrides, and reads materials
 * from JSON. A lookup falls back to the caller's default when a name is unset, so a property need
 * not be present. The loader starts from a default Material and replaces just the fields that are
 * present with the right type.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/log/Log.h"

namespace engine {

float MaterialPropertyBlock::GetFloat(std::string_view name, float def) const {
    auto it = m_mFloats.find(name);
    return it == m_mFloats.end() ? def : it->second;
}

Color MaterialPropertyBlock::GetColor(std::string_view name, Color def) const {
    auto it = m_mColors.find(name);
    return it == m_mColors.end() ? def : it->second;
}

// Xors in each byte and multiplies, over names and raw values. The maps are sorted, so equal
// contents hash alike whatever order they were set in.
uint64_t MaterialPropertyBlock::Hash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (auto& [k, v] : m_mFloats) {
        mix(k.data(), k.size());
        mix(&v, sizeof v);
    }
    for (auto& [k, v] : m_mColors) {
        mix(k.data(), k.size());
        mix(&v, sizeof v);
    }
    return h;
}

std::shared_ptr<Material> Material::Create(Color c, std::shared_ptr<Texture2D> tex) {
    auto m = std::make_shared<Material>(c);
    m->mainTexture = std::move(tex);
    return m;
}

namespace {

// Fewer than three elements give the default whole; a missing fourth or a non-number keeps that
// channel's default. [1, 0.5, 0] over white keeps alpha 1.
Color ReadColor(const nlohmann::json& j, Color def) {
    if (!j.is_array() || j.size() < 3)
        return def;
    Color c = def;
    // Relies on Color holding r, g, b and a as consecutive floats.
    float* f = &c.r;
    for (size_t i = 0; i < std::min<size_t>(4, j.size()); ++i)
        if (j[i].is_number())
            f[i] = j[i].get<float>();
    return c;
}

}  // namespace

void RegisterMaterialLoader() {
    Resources::RegisterLoader(
        "Material", {".mat"}, [](const std::filesystem::path& file, const std::string&) {
            auto text = Resources::ReadFile(file);
            // Exceptions are off, so bad JSON gives a discarded value that fails the object check
            // below, just as an unreadable file does.
            auto j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
            if (!j.is_object()) {
                log::Warn("Material: {} is not a JSON object", file.string());
                return std::shared_ptr<Asset>();
            }
            auto m = std::make_shared<Material>();
            if (j.contains("color"))
                m->color = ReadColor(j["color"], m->color);
            if (j.contains("mainTexture") && j["mainTexture"].is_string())
                m->mainTexture = Resources::Load<Texture2D>(j["mainTexture"].get<std::string>());
            if (j.contains("transparent") && j["transparent"].is_boolean())
                m->transparent = j["transparent"].get<bool>();
            if (j.contains("floats") && j["floats"].is_object())
                for (auto& [k, v] : j["floats"].items())
                    if (v.is_number())
                        m->SetFloat(k, v.get<float>());
            // A malformed colour is stored as white, whereas a malformed float above is skipped.
            if (j.contains("colors") && j["colors"].is_object())
                for (auto& [k, v] : j["colors"].items())
                    m->SetColor(k, ReadColor(v, Color::White()));
            return std::static_pointer_cast<Asset>(m);
        });
}

}  // namespace engine
