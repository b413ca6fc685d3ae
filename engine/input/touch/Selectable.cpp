/*
 * Keeps the selected flag, the indices of the selecting fingers and two listener lists. Select and
 * Deselect update the state first and then notify, so listeners see the new state. Both call
 * listeners from a copy of the list, because a listener may change the list or destroy the object.
 */
#include "engine/input/touch/Selectable.h"

#include <algorithm>

namespace engine::touch {

int Selectable::AddSelectedFingerListener(FingerHandler fn) {
    int id = m_iNextId++;
    m_lSelected.emplace_back(id, std::move(fn));
    return id;
}

void Selectable::RemoveSelectedFingerListener(int id) {
    // Blanked rather than erased; Select sweeps out the empty entries after its calls. A removal
    // made while listeners are being called takes effect from the next round, since the running
    // one uses a copy.
    for (auto& [i, fn] : m_lSelected)
        if (i == id)
            fn = nullptr;
}

int Selectable::AddDeselectedListener(std::function<void()> fn) {
    int id = m_iNextId++;
    m_lDeselected.emplace_back(id, std::move(fn));
    return id;
}

void Selectable::RemoveDeselectedListener(int id) {
    for (auto& [i, fn] : m_lDeselected)
        if (i == id)
            fn = nullptr;
}

void Selectable::Select(const TouchFinger& finger) {
    m_bIsSelected = true;
    if (!IsSelectedBy(finger.index))
        m_lFingerIndices.push_back(finger.index);
    // A listener may destroy this object, or add listeners: iterate over a copy by value.
    Ref<Selectable> self(this);
    // The caller's finger may live in a list that a listener causes to be rebuilt.
    TouchFinger copy = finger;
    auto list = m_lSelected;
    for (auto& [id, fn] : list) {
        if (!self)
            return;
        if (fn)
            fn(copy);
    }
    if (self)
        std::erase_if(m_lSelected, [](auto& p) { return !p.second; });
}

void Selectable::Deselect() {
    if (!m_bIsSelected)
        return;
    // Cleared before the calls, so a listener that calls Deselect again returns at once instead of
    // recursing.
    m_bIsSelected = false;
    m_lFingerIndices.clear();
    Ref<Selectable> self(this);
    auto list = m_lDeselected;
    for (auto& [id, fn] : list) {
        if (!self)
            return;
        if (fn)
            fn();
    }
}

std::vector<const TouchFinger*> Selectable::SelectingFingers() const {
    std::vector<const TouchFinger*> out;
    for (int idx : m_lFingerIndices)
        if (const TouchFinger* f = TouchInput::GetFinger(idx))
            out.push_back(f);
    return out;
}

bool Selectable::IsSelectedBy(int fingerIndex) const {
    if (std::find(m_lFingerIndices.begin(), m_lFingerIndices.end(), fingerIndex) ==
        m_lFingerIndices.end())
        return false;
    // A recorded index counts only while its finger is still in the frame's list, which includes
    // the frame it lifts.
    return TouchInput::GetFinger(fingerIndex) != nullptr;
}

void Selectable::OnDisable() {
    Deselect();
}

}  // namespace engine::touch
