#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays one clip at a time (the music player and the action player are two of these). A new
// Play() cuts off the sound still playing. Playing with no clip, or a clip that could not be
// decoded, is silent. isPlaying follows the game's unscaled clock, so it is the same with or
// without a sound device.
class AudioSource : public Component {
    TC_COMPONENT(AudioSource)
public:
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return m_pClip; }
    void SetClip(std::shared_ptr<AudioClip> clip) { m_pClip = std::move(clip); }
    bool loop() const { return m_bLoop; }
    void SetLoop(bool loop) { m_bLoop = loop; }
    float volume() const { return m_fVolume; }
    void SetVolume(float v);
    bool mute() const { return m_bMute; }
    void SetMute(bool m);

    void Play();
    void Stop();
    bool isPlaying() const;

    void Reflect(FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void ApplyVolume();

    std::shared_ptr<AudioClip> m_pClip;
    bool m_bLoop = false;
    float m_fVolume = 1;
    bool m_bMute = false;
    bool m_bPlayOnAwake = false;

    bool m_bPlaying = false;
    double m_dStartTime = 0;
    int m_iChannel = -1;
    std::shared_ptr<AudioClip> m_pPlayingClip;
};

}  // namespace engine
