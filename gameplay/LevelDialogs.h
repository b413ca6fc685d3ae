#pragma once

// How the game page talks to the level-end dialogs. The dialog pages implement these next to
// their page base; the game page finds them on the page it opened.

#include <functional>

namespace game {

// The full-tray dialog: called back with how many tray objects to return (7 all, 1 the last).
class IRemoveItemsDialog {
public:
    virtual ~IRemoveItemsDialog() = default;
    virtual void SetCallBack(std::function<void(int)> callback) = 0;
};

// The time-out dialog: called back with the seconds to add.
class IAddTimeDialog {
public:
    virtual ~IAddTimeDialog() = default;
    virtual void SetCallBack(std::function<void(float)> callback) = 0;
};

// The first page of the win flow: the amount it starts from.
class IStarNumberPage {
public:
    virtual ~IStarNumberPage() = default;
    virtual void SetStarNumber(int number) = 0;
    // The level's stars the amount came from, for pages that show them.
    virtual void SetLevelStars(int /*stars*/) {}
};

}  // namespace game
