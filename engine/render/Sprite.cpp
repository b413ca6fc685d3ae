/*
 * Builds sprites over shared textures, either from given values or from a PNG with an optional
 * JSON file beside it. The loader starts from defaults covering the full image and lets the JSON
 * replace single values, so a missing or partly wrong file still gives a usable sprite.
 */
#include "engine/render/Sprite.h"

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/log/Log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit, Vec4 border) {
    auto s = std::make_shared<Sprite>();
    s->m_pTexture = std::move(texture);
    s->m_oRect = rect;
    s->m_vPivot = pivot;
    s->m_fPixelsPerUnit = pixelsPerUnit;
    s->m_vBorder = border;
    return s;
}

// Worked out from the texture's current size on each call, so it follows a resized or replaced
// texture. In a 128x64 texture the rect {32, 0, 64, 64} gives {0.25, 0, 0.5, 1}. Without a texture
// the full range is returned.
Rect Sprite::uvRect() const {
    if (!m_pTexture)
        return {0, 0, 1, 1};
    float w = static_cast<float>(m_pTexture->width()), h = static_cast<float>(m_pTexture->height());
    return {m_oRect.x / w, m_oRect.y / h, m_oRect.width / w, m_oRect.height / h};
}

void RegisterSpriteLoader() {
    Resources::RegisterLoader(
        "Sprite", {".png"}, [](const std::filesystem::path& file, const std::string& path) {
            // The texture is shared with Texture2D loads of the same path.
            auto tex = Resources::Load<Texture2D>(path);
            if (!tex)
                tex = Texture2D::LoadFile(file);
            if (!tex) {
                log::Warn("Sprite: cannot decode {}", file.string());
                // The lambda's return type is deduced, so each return must give the same pointer
                // type; hence the cast at the end too.
                return std::shared_ptr<Asset>();
            }
            Rect rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
            Vec2 pivot{0.5f, 0.5f};
            Vec4 border{0, 0, 0, 0};
            float ppu = 100;
            auto meta = file;
            meta += ".meta";
            if (auto text = Resources::ReadFile(meta)) {
                auto j = nlohmann::json::parse(*text, nullptr, false);
                if (j.is_object()) {
                    // Writes through a pointer to the first field, so the fields must be
                    // consecutive floats in the order of the JSON list. A list of the wrong length
                    // is ignored whole, while a non-number skips just its own element: a pivot of
                    // [0, "a"] becomes (0, 0.5).
                    auto vec = [&](const char* key, float* out, size_t n) {
                        auto it = j.find(key);
                        if (it == j.end() || !it->is_array() || it->size() != n)
                            return;
                        for (size_t i = 0; i < n; ++i)
                            if ((*it)[i].is_number())
                                out[i] = (*it)[i].get<float>();
                    };
                    vec("pivot", &pivot.x, 2);
                    vec("border", &border.x, 4);
                    vec("rect", &rect.x, 4);
                    if (j.contains("pixelsPerUnit") && j["pixelsPerUnit"].is_number())
                        ppu = j["pixelsPerUnit"].get<float>();
                } else {
                    log::Warn("Sprite: {} is not a JSON object", meta.string());
                }
            }
            return std::static_pointer_cast<Asset>(Sprite::Create(tex, rect, pivot, ppu, border));
        });
}

}  // namespace engine
