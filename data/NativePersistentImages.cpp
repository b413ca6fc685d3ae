/*
 * Adds images on top of the byte-level save and read of NativePersistent. Saving encodes on the
 * calling thread, writes on a worker and reports through the main thread. Loading stays on the
 * calling thread and turns read or decode exceptions into null.
 */
#include "data/NativePersistent.h"

#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "framework/async/Executors.h"

namespace game {

void NativePersistent::SaveNativeFile(const engine::Texture2D& image,
                                      const std::filesystem::path& path,
                                      std::function<void(bool)> done) {
    // Shared ownership lets the task be copied without copying the JPEG bytes, and the task does
    // not refer to `image`. An exception from encoding goes to the caller, and `done` is then not
    // called.
    auto bytes = std::make_shared<std::vector<uint8_t>>(image.EncodeToJPG());
    async::Executors::RunAsyncNoReturn([bytes, path, done = std::move(done)] {
        bool ok = true;
        try {
            SaveNativeFile(*bytes, path);
        } catch (const std::exception& e) {
            engine::log::Error("Could not write {}: {}", path.string(), e.what());
            ok = false;
        }
        if (done)
            async::Executors::RunOnMainThread([done, ok] { done(ok); });
    });
}

std::shared_ptr<engine::Texture2D> NativePersistent::GetNativeFile(
    const std::filesystem::path& path) {
    try {
        std::vector<uint8_t> bytes = ReadFile(path);
        // An empty file gives null without a log line; a missing one throws in ReadFile and is
        // logged below.
        if (bytes.empty())
            return nullptr;
        return engine::Texture2D::DecodePNG(bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        engine::log::Warn("Could not read the image {}: {}", path.string(), e.what());
        return nullptr;
    }
}

std::shared_ptr<engine::Sprite> NativePersistent::GetSprite(const std::filesystem::path& path) {
    auto tex = GetNativeFile(path);
    if (!tex)
        return nullptr;
    // A 640 by 480 texture gives the rectangle 0, 0, 640, 480.
    engine::Rect r{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    return engine::Sprite::Create(tex, r, {0, 0});
}

}  // namespace game
