#pragma once

// The level's use of the message bus: typed messages on named channels, "" meaning no channel.
// Subscriptions are held by their owner and stop at Dispose or when the handle is dropped.

#include <functional>
#include <memory>
#include <string_view>

#include "app/bus/EventChannel.h"
#include "app/bus/Messenger.h"

namespace game {

class LevelBus {
public:
    using Subscription = IDisposable;
    using Handle = std::shared_ptr<IDisposable>;

    template <class T>
    static Handle Subscribe(std::string_view channel, std::function<void(const T&)> fn) {
        if (channel.empty())
            return Messenger::Default().Subscribe<T>(std::move(fn));
        return Messenger::Default().Subscribe<T>(channel, std::move(fn));
    }
    template <class T>
    static void Publish(std::string_view channel, const T& value) {
        if (channel.empty())
            Messenger::Default().Publish<T>(value);
        else
            Messenger::Default().Publish<T>(channel, value);
    }
};

}  // namespace game
