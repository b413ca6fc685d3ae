#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "engine/log/Log.h"
#include "engine/render/Texture2D.h"

namespace atlas_test {

// A texture of one colour whose name (asset path) is `name`.
inline std::shared_ptr<engine::Texture2D> Solid(const std::string& name, int w, int h,
                                                engine::Color c) {
    auto t = std::make_shared<engine::Texture2D>(w, h, c);
    t->SetPath(name);
    return t;
}

// Colour distinct per index, opaque.
inline engine::Color ColorFor(int i) {
    return engine::Color{((i * 37) % 255) / 255.0f, ((i * 91 + 40) % 255) / 255.0f,
                         ((i * 13 + 7) % 255) / 255.0f, 1.0f};
}

// True when every pixel of the block equals `c`.
inline bool BlockIs(const engine::Texture2D& t, int x, int y, int w, int h, engine::Color c) {
    engine::Texture2D probe(1, 1, c);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const uint8_t* p = t.data() + (static_cast<size_t>(y + j) * t.width() + x + i) * 4;
            if (std::memcmp(p, probe.data(), 4) != 0)
                return false;
        }
    return true;
}

// Lets Info lines through while it lives (the test main filters at Warn).
class InfoLogs {
public:
    InfoLogs() : m_eBefore(engine::log::GetLevel()) {
        engine::log::SetLevel(engine::log::Level::Info);
    }
    ~InfoLogs() { engine::log::SetLevel(m_eBefore); }

private:
    engine::log::Level m_eBefore;
};

}  // namespace atlas_test
