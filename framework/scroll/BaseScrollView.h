/*
 * Wraps the engine's RectList as a typed cell list whose selected index and click callback live in
 * a context shared with the cells. Entries arrive through UpdateData. ScrollTo and JumpTo record
 * the target as the selection before they move the list, and a changed selection triggers a
 * refresh.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"
#include "engine/scrollview/RectList.h"

namespace framework {

// The state a scroll view shares with its cells.
class ScrollViewContext : public engine::RectListContext {
public:
    int SelectedIndex = -1;
    std::function<void(int)> OnCellClicked;
};

enum class Alignment { Upper = 0, Middle = 1, Lower = 2 };

// Upper 0, middle 0.5, lower 1; anything else is the middle.
float GetAlignment(Alignment alignment);

// A typed list of cells over entries of type T: only the visible cells exist.
template <class T>
class BaseScrollView : public engine::RectList<T, ScrollViewContext> {
    using Base = engine::RectList<T, ScrollViewContext>;

public:
    float cellSize = 100;
    // The cell template: a node of the page (usually inactive) or a template asset.
    engine::Ref<engine::GameObject> cellTemplate;
    std::shared_ptr<engine::Prefab> cellPrefab;

    float CellSize() const override { return cellSize; }
    // A live cellTemplate node wins over cellPrefab; with neither set the result is null.
    engine::GameObject* CellTemplate() const override {
        if (auto* go = cellTemplate.Get())
            return go;
        return cellPrefab ? cellPrefab->Root() : nullptr;
    }
    int DataCount() const { return Base::DataCount(); }

    // The base class depends on T, so its members are found only through this-> or a qualified
    // name.
    float PaddingTop() const { return this->paddingHead(); }
    void SetPaddingTop(float v) { this->SetPaddingHead(v); }
    float PaddingBottom() const { return this->paddingTail(); }
    void SetPaddingBottom(float v) { this->SetPaddingTail(v); }
    float Spacing() const { return this->spacing(); }
    // The qualified name matters: a plain SetSpacing(v) would call this method again without end.
    void SetSpacing(float v) { engine::RectListBase::SetSpacing(v); }

    void OnCellClicked(std::function<void(int)> callback) {
        this->Context().OnCellClicked = std::move(callback);
    }
    void UpdateData(std::vector<T> items) { this->UpdateContents(std::move(items)); }

    void ScrollTo(int index, float duration, engine::ListEase easing, Alignment alignment) {
        UpdateSelection(index);
        engine::RectListBase::ScrollTo(index, duration, easing, GetAlignment(alignment));
    }
    void JumpTo(int index, Alignment alignment) {
        UpdateSelection(index);
        engine::RectListBase::JumpTo(index, GetAlignment(alignment));
    }
    void UpdateSelection(int index) {
        // Selecting the current index again costs no refresh.
        if (index == this->Context().SelectedIndex)
            return;
        this->Context().SelectedIndex = index;
        this->Refresh();
    }
    // Refreshes even when the selection is unchanged, which UpdateSelection would skip.
    void ForceRefresh() { this->Refresh(); }

    void Reflect(engine::FieldVisitor& v) override {
        engine::RectListBase::Reflect(v);
        v.Visit("cellSize", cellSize);
        v.Visit("cellTemplate", cellTemplate);
        v.Visit("cellPrefab", cellPrefab);
    }
};

}  // namespace framework
