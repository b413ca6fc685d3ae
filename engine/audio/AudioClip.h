#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Asset.h"

namespace engine {

// A decoded sound. Without a sound device the clip keeps only its length (WAV files), so
// players still report playing for as long as the sound would last.
class AudioClip : public Asset {
    TC_ASSET(AudioClip)
public:
    ~AudioClip() override;
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);

    double length() const { return m_dLength; }
    bool playable() const { return m_pChunk != nullptr; }
    void* chunk() const { return m_pChunk; }

private:
    void* m_pChunk = nullptr;  // Mix_Chunk
    double m_dLength = 0;
};

}  // namespace engine
