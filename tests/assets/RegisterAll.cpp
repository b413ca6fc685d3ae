#include "tests/assets/RegisterAll.h"

#include "app/widgets/UIAutoFix.h"
#include "config/ui/ConfigComponents.h"
#include "engine/audio/Audio.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UISystem.h"
#include "framework/scroll/ScrollList.h"

namespace tc_test {

void RegisterAllComponents() {
    engine::RegisterRenderComponents();
    engine::RegisterAudioComponents();
    engine::RegisterUIComponents();
    game::RegisterWidgetComponents();
    framework::RegisterScrollComponents();
    RegisterConfigComponents();
}

}  // namespace tc_test
