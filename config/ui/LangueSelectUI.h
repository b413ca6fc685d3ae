#pragma once

// The language page: a drop-down whose entries are the four languages in the game's order
// (English, Simplified Chinese, Japanese, Traditional Chinese). Choosing an entry switches the
// language and tells the pages to refresh, also when the same language is chosen again.

#include "app/shell/UIView.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"

namespace engine {
class Dropdown;
}

namespace game {

class LangueSelectUI : public game::UIView {
    TC_COMPONENT(LangueSelectUI)
public:
    engine::Ref<engine::Dropdown> dropdown;

    void SelectLangue(int value);
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Signal<int>::Id m_iListener = 0;
};

}  // namespace game
