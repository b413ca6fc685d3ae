#pragma once

// A text of a layout that shows the game text of `describeText` and follows language changes
// by itself, within a frame, without a subscription.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class AutoLangueUI : public engine::Component {
    TC_COMPONENT(AutoLangueUI)
public:
    std::string describeText;
    engine::Ref<engine::Text> label;
    int curLangue = -1;

    void LoadLangue();
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace game
