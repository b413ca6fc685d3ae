/*
 * Holds the small helpers the policy pages share for closing, click sounds and captions.
 */
#include "ui/pages/policy/SystemPages.h"

#include "app/bus/EventChannel.h"
#include "app/bus/Messenger.h"
#include "app/shell/AudioManager.h"
#include "config/ScriptableLoad.h"
#include "engine/ui/Graphic.h"
#include "native/AppNative.h"

namespace game {

void ReleaseTimerAndBanner() {
    // Sent on each close, whether or not a timer is paused, as nothing here keeps track of that.
    Messenger::Default().Publish(EventChannel::SetTimerStat, false);
    native::AppNative::getInstance().hideNativeBanner();
}

void PlayClickSound() {
    AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
}

void SetCaption(engine::Text* text, std::string_view key) {
    if (text)
        text->SetText(ScriptableLoad::GetLangueData(key));
}

}  // namespace game
