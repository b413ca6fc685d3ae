#pragma once

// Background music and action sounds by resource path: players from the start scene (their
// looping and volume are set there), each sound loaded once. The two switches live in the
// player record; with the music switch off a start request does nothing, with the sound
// switch off every action request does nothing (a sound already playing is not stopped).

#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include "engine/audio/AudioSource.h"

namespace game {

class AudioManager : public engine::Component {
    TC_COMPONENT(AudioManager)
public:
    static inline const std::string FailedAudio = "Audio/失败提示音效";
    static inline const std::string ButtonClickAudio = "Audio/按钮点击音效";
    static inline const std::string GetStarAudio = "Audio/星星收集音效";
    static inline const std::string ModelClickAudio = "Audio/物件点击整理音效";
    static inline const std::string BackgroundAudio = "Audio/背景音乐";
    static inline const std::string SuccessAudio = "Audio/胜利提示音效";

    static AudioManager* Instance() { return s_oInstance.Get(); }

    // Non-zero stat: start `name` when the music switch is on. Zero: stop the music.
    static void BgMusicControl(int stat, const std::string& name);
    // Nothing with the sound switch off; else non-zero plays `name`, zero stops the player.
    static void ActionMusicControl(int stat, const std::string& name);

    void PlayBgMusic(const std::string& name);
    // A new action sound cuts off the one still playing. The level's outcome sounds (victory,
    // failure) have a player of their own when the scene gives one, so the clicks and stars
    // that follow them do not cut them off.
    void PlayActionMusic(const std::string& name);
    static bool IsOutcomeSound(const std::string& name) {
        return name == SuccessAudio || name == FailedAudio;
    }
    // Loads once through the view locator; a missing clip is kept as nothing (silence).
    std::shared_ptr<engine::AudioClip> LoadAudio(const std::string& name);

    engine::AudioSource* BgAudio() const { return m_oBgAudio.Get(); }
    engine::AudioSource* ActionAudio() const { return m_oActionAudio.Get(); }
    engine::AudioSource* OutcomeAudio() const { return m_oOutcomeAudio.Get(); }
    size_t LoadedCount() const { return m_mAudioClips.size(); }

    engine::Ref<engine::AudioSource> m_oBgAudio;
    engine::Ref<engine::AudioSource> m_oActionAudio;
    engine::Ref<engine::AudioSource> m_oOutcomeAudio;

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::map<std::string, std::shared_ptr<engine::AudioClip>> m_mAudioClips;
    static engine::Ref<AudioManager> s_oInstance;
};

}  // namespace game
