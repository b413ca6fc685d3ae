#pragma once

// Record messages that carry their sender. The game itself publishes plain values and its own
// objects; these are for tools and framework code.

#include <any>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Object.h"

namespace game {

class UIView;

struct MessageBase {
    MessageBase() = default;
    explicit MessageBase(engine::Ref<engine::Object> sender) : Sender(sender) {}
    engine::Ref<engine::Object> Sender;  // may be null
};

template <class T>
struct PropertyChangedMessage : MessageBase {
    PropertyChangedMessage(T oldValue, T newValue, std::string propertyName)
        : OldValue(std::move(oldValue)),
          NewValue(std::move(newValue)),
          PropertyName(std::move(propertyName)) {}
    PropertyChangedMessage(engine::Ref<engine::Object> sender, T oldValue, T newValue,
                           std::string propertyName)
        : MessageBase(sender),
          OldValue(std::move(oldValue)),
          NewValue(std::move(newValue)),
          PropertyName(std::move(propertyName)) {}
    T OldValue;
    T NewValue;
    std::string PropertyName;
};

// Hands a callback that receives the entity-system manager (kept opaque here).
struct GameECSMessage : MessageBase {
    using ManagerCallback = std::function<void(std::any manager)>;
    explicit GameECSMessage(ManagerCallback manager) : Manager(std::move(manager)) {}
    GameECSMessage(engine::Ref<engine::Object> sender, ManagerCallback manager)
        : MessageBase(sender), Manager(std::move(manager)) {}
    ManagerCallback Manager;
};

struct GameUIMessage : MessageBase {
    explicit GameUIMessage(engine::Ref<UIView> view) : View(view) {}
    GameUIMessage(engine::Ref<engine::Object> sender, engine::Ref<UIView> view)
        : MessageBase(sender), View(view) {}
    engine::Ref<UIView> View;
};

}  // namespace game
