/*
 * Plays music and effects through players held by one scene component. The static controls find
 * the instance, check the player's switches and pass on to the Play methods, which get their clip
 * from LoadAudio's cache. Without an instance, or without a player, a request is silently dropped.
 */
#include "app/shell/AudioManager.h"

#include "app/shell/ApplicationContext.h"
#include "app/shell/ResourcesViewLocator.h"
#include "data/LocalGameData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflect.h"

namespace game {

engine::Ref<AudioManager> AudioManager::s_oInstance;

void AudioManager::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_oBgAudio", m_oBgAudio);
    v.Visit("m_oActionAudio", m_oActionAudio);
    v.Visit("m_oOutcomeAudio", m_oOutcomeAudio);
}

void AudioManager::Awake() {
    s_oInstance = engine::Ref<AudioManager>(this);
}

void AudioManager::OnDestroy() {
    if (s_oInstance.Get() == this)
        s_oInstance.Reset();
}

void AudioManager::BgMusicControl(int stat, const std::string& name) {
    AudioManager* self = Instance();
    if (!self)
        return;
    // The switch gates only starting. Stopping is not gated, so music can still be stopped after
    // the switch has been turned off.
    if (stat != 0) {
        if (LocalGameData::Instance().m_bBgMusicSwitch)
            self->PlayBgMusic(name);
    } else if (auto* bg = self->BgAudio(); bg && bg->isPlaying()) {
        bg->Stop();
    }
}

void AudioManager::ActionMusicControl(int stat, const std::string& name) {
    AudioManager* self = Instance();
    if (!self || !LocalGameData::Instance().m_bActionMusicSwitch)
        return;
    if (stat != 0)
        self->PlayActionMusic(name);
    else
        for (auto* player : {self->ActionAudio(), self->OutcomeAudio()})
            if (player)
                player->Stop();
}

void AudioManager::PlayBgMusic(const std::string& name) {
    auto clip = LoadAudio(name);
    if (auto* bg = BgAudio()) {
        bg->SetClip(clip);
        bg->Play();
    }
}

void AudioManager::PlayActionMusic(const std::string& name) {
    auto clip = LoadAudio(name);
    // An outcome sound falls back to the action player when the scene gives no separate one.
    // SuccessAudio then cuts off a click still playing, like any other sound.
    engine::AudioSource* outcome = IsOutcomeSound(name) ? OutcomeAudio() : nullptr;
    if (auto* action = outcome ? outcome : ActionAudio()) {
        action->SetClip(clip);
        action->Play();
    }
}

std::shared_ptr<engine::AudioClip> AudioManager::LoadAudio(const std::string& name) {
    auto it = m_mAudioClips.find(name);
    // The test is on the entry, not on the pointer, so a name stored with a null clip is a hit and
    // is not loaded again.
    if (it != m_mAudioClips.end())
        return it->second;
    auto locator = ApplicationContext::Instance().ViewLocator();
    auto clip = locator ? locator->LoadAudioClip(name) : nullptr;
    m_mAudioClips.emplace(name, clip);
    return clip;
}

}  // namespace game
