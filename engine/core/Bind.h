#pragma once

// Callbacks bound to an object's handle: they act while the object lives and do nothing once it
// is gone, so a listener, a tween or a host answer that outlives its owner is harmless.
//
//   button->onClick.AddListener(engine::Bind<&Page::ClickClose>(this));
//   host.Ask(engine::Bind(this, [](Page& page, int n) { page.m_iCount += n; }));
//
// A call on a gone object returns a value-initialised result (0, false, an empty string).

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

namespace detail {

template <class M>
struct MethodOf;
template <class R, class C, class... A>
struct MethodOf<R (C::*)(A...)> {
    using Result = R;
    template <class T, auto Method>
    static auto Bound(Ref<T> self) {
        return [self](A... args) -> R {
            if (T* object = self.Get())
                return (object->*Method)(std::forward<A>(args)...);
            if constexpr (!std::is_void_v<R>)
                return R{};
        };
    }
};
template <class R, class C, class... A>
struct MethodOf<R (C::*)(A...) const> : MethodOf<R (C::*)(A...)> {};

}  // namespace detail

// A callable with the method's own parameters that calls `Method` on `object` while it lives.
template <auto Method, class T>
auto Bind(T* object) {
    static_assert(std::is_member_function_pointer_v<decltype(Method)>, "Bind<&T::Method>(object)");
    return detail::MethodOf<decltype(Method)>::template Bound<T, Method>(Ref<T>(object));
}

// A callable that calls `fn(*object, args...)` while `object` lives, for a callback that does more
// than one call on it.
template <class T, class F>
auto Bind(T* object, F fn) {
    return [self = Ref<T>(object), fn = std::move(fn)]<class... Args>(Args&&... args) {
        using R = std::invoke_result_t<const F&, T&, Args&&...>;
        if (T* o = self.Get())
            return std::invoke(fn, *o, std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<R>)
            return R{};
    };
}

}  // namespace engine
