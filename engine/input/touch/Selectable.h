#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/touch/TouchInput.h"

namespace engine::touch {

// An object that fingers can select (SelectByFinger picks the one under a finger). Listeners of
// OnSelectedFinger hear which finger selected it.
class Selectable : public Component {
    TC_COMPONENT(Selectable)
public:
    using FingerHandler = std::function<void(const TouchFinger&)>;

    // Returns an id for RemoveSelectedFingerListener.
    int AddSelectedFingerListener(FingerHandler fn);
    void RemoveSelectedFingerListener(int id);
    int AddDeselectedListener(std::function<void()> fn);
    void RemoveDeselectedListener(int id);

    bool IsSelected() const { return m_bIsSelected; }
    void Select(const TouchFinger& finger);
    void Deselect();
    // Fingers that selected it and still touch the screen (or lifted this frame).
    std::vector<const TouchFinger*> SelectingFingers() const;
    bool IsSelectedBy(int fingerIndex) const;

protected:
    void OnDisable() override;

private:
    bool m_bIsSelected = false;
    std::vector<int> m_lFingerIndices;
    int m_iNextId = 1;
    std::vector<std::pair<int, FingerHandler>> m_lSelected;
    std::vector<std::pair<int, std::function<void()>>> m_lDeselected;
};

}  // namespace engine::touch
