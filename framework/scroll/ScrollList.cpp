/*
 * Resizes list items, works out grid cell positions and registers the list components with the
 * engine.
 */
#include "framework/scroll/ScrollList.h"

#include "engine/core/ComponentRegistry.h"

namespace framework {

// An unchanged width is not set again, and without a layoutRect the call does nothing.
void ScrollListItem::SetWidth(float w) {
    if (layoutRect && width() != w)
        layoutRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, w);
}

void ScrollListItem::SetHeight(float h) {
    if (layoutRect && height() != h)
        layoutRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, h);
}

GridPos::GridPos(int x_, int y_, int colCount, int rowCount, float w, float h)
    : _gridRowCount(rowCount), _gridColCount(colCount), _gridW(w), _gridH(h) {
    // A grid without columns or rows has no cells; index -1 fails the callers' range checks.
    if (colCount == 0 || rowCount == 0) {
        x = y = 0;
        pixelX = pixelY = 0;
        index = -1;
        return;
    }
    index = colCount * y_ + x_;
    pixelX = static_cast<float>(x_) * w;
    pixelY = static_cast<float>(y_) * h;
    // x and y are clamped to serve as loop bounds in the grid's Refresh, while index and the pixel
    // offsets keep the coordinates as passed.
    x = std::min(x_, colCount - 1);
    y = std::min(y_, rowCount - 1);
}

void RegisterScrollComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<ScrollListItem>();
    r.Add<ScrollListAdapter>();
    r.Add<TurbochargedVerticalScrollList>();
    r.Add<TurbochargedHorizontalScrollList>();
    r.Add<TurbochargedGridScrollList>();
}

}  // namespace framework
