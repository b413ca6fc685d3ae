#pragma once

// Weak delegates: a callable that does not keep its receiver alive. Made from
//   - a static function: held strongly; with an owner it lives as long as the owner;
//   - a method and a receiver, with an owner that is not the receiver: held strongly, the
//     owner decides liveness;
//   - a closure (a lambda or other callable object): held strongly; with an owner it lives as
//     long as the owner;
//   - a method and a receiver otherwise: weak, alive while the receiver lives.
// Receivers and owners are engine objects (weak by handle) or std::shared_ptr objects (weak by
// std::weak_ptr). Once a strong delegate's owner has gone it forgets its callable for good.

#include <any>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/async/Exceptions.h"
#include "framework/async/WeakReference.h"

namespace async::utils {

namespace detail {

// Converts a loosely typed argument to its declared type.
template <class T>
T ConvertAny(const std::any& a) {
    if (a.type() == typeid(T))
        return std::any_cast<T>(a);
    if constexpr (std::is_pointer_v<T>) {
        if (!a.has_value())
            return nullptr;
    }
    if constexpr (std::is_arithmetic_v<T>) {
#define TC_CONVERT_FROM(Type)     \
    if (a.type() == typeid(Type)) \
        return static_cast<T>(std::any_cast<Type>(a));
        TC_CONVERT_FROM(bool)
        TC_CONVERT_FROM(char)
        TC_CONVERT_FROM(int)
        TC_CONVERT_FROM(unsigned)
        TC_CONVERT_FROM(long)
        TC_CONVERT_FROM(unsigned long)
        TC_CONVERT_FROM(long long)
        TC_CONVERT_FROM(unsigned long long)
        TC_CONVERT_FROM(short)
        TC_CONVERT_FROM(float)
        TC_CONVERT_FROM(double)
#undef TC_CONVERT_FROM
    }
    if constexpr (std::is_same_v<T, std::string>) {
        if (a.type() == typeid(const char*))
            return std::string(std::any_cast<const char*>(a));
    }
    throw std::bad_any_cast();
}

inline size_t HashMix(size_t a, size_t b) {
    return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}

template <class M>
size_t HashMemberPointer(M m) {
    unsigned char bytes[sizeof(M)];
    std::memcpy(bytes, &m, sizeof(M));
    size_t h = typeid(M).hash_code();
    for (unsigned char b : bytes) h = HashMix(h, b);
    return h;
}

}  // namespace detail

template <class Sig>
class WeakBase;

template <class R, class... Args>
class WeakBase<R(Args...)> {
public:
    virtual ~WeakBase() = default;

    // Weak mode: the receiver lives. Strong modes: no owner, or the owner lives.
    bool IsAlive() const {
        if (m_pTargetMethod)
            return m_oTargetReference.IsAlive();
        if (!m_pDel)
            return false;
        if (!m_oTargetReference.HasReference() || m_oTargetReference.IsAlive())
            return true;
        m_pDel.reset();
        m_oTargetReference.Reset();
        return false;
    }
    bool IsStatic() const { return m_bIsStatic; }
    size_t GetHashCode() const { return m_iHashCode; }

    // Does nothing (or returns R{}) when not alive. Errors of the call pass to the caller.
    R Execute(Args... args) const {
        if (!IsAlive())
            return Empty();
        if (m_pDel)
            return m_pDel->Call(std::forward<Args>(args)...);
        auto pin = m_oTargetReference.Lock();
        if (!pin)
            return Empty();
        return m_pTargetMethod->Call(pin.target, std::forward<Args>(args)...);
    }
    // Arguments converted to their declared types, in order.
    R Execute(const std::vector<std::any>& parameters) const {
        if (parameters.size() != sizeof...(Args))
            throw ArgumentException("parameters");
        return ExecuteUnpacked(parameters, std::index_sequence_for<Args...>{});
    }

    bool operator==(const WeakBase& o) const {
        if (this == &o)
            return true;
        if (m_bIsStatic != o.m_bIsStatic)
            return false;
        if (m_pTargetMethod || o.m_pTargetMethod) {
            return m_pTargetMethod && o.m_pTargetMethod &&
                   m_pTargetMethod->Equals(*o.m_pTargetMethod) &&
                   m_oTargetReference.SameLiveTarget(o.m_oTargetReference);
        }
        if (m_oTargetReference.HasReference() != o.m_oTargetReference.HasReference())
            return false;
        if (m_oTargetReference.HasReference() &&
            !m_oTargetReference.SameLiveTarget(o.m_oTargetReference))
            return false;
        return m_pDel && o.m_pDel && m_pDel->Equals(*o.m_pDel);
    }

    // Case 1: a static function, with an optional owner.
    explicit WeakBase(R (*fn)(Args...), WeakReference owner = {})
        : m_bIsStatic(true), m_oTargetReference(owner) {
        if (!fn)
            throw ArgumentNullException("del");
        m_pDel = std::make_shared<Function>(fn);
        m_iHashCode = std::hash<const void*>()(reinterpret_cast<const void*>(fn));
    }
    // Case 4 (weak): a method on its receiver.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> WeakBase(T* receiver, M method)
        : WeakBase(WeakReference(receiver), receiver, method) {}
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> WeakBase(const std::shared_ptr<T>& receiver,
                                                           M method)
        : WeakBase(WeakReference(receiver), receiver, method) {}
    // Case 2 (owner is not the receiver: strong) or case 4 (owner is the receiver: weak).
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> WeakBase(WeakReference owner, T* receiver,
                                                           M method) {
        if (!receiver || !method)
            throw ArgumentNullException("del");
        Bind(std::move(owner), WeakReference(receiver), receiver, std::shared_ptr<T>(), method);
    }
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> WeakBase(WeakReference owner,
                                                           const std::shared_ptr<T>& receiver,
                                                           M method) {
        if (!receiver || !method)
            throw ArgumentNullException("del");
        Bind(std::move(owner), WeakReference(receiver), receiver.get(), receiver, method);
    }
    // Case 3: a closure, with an optional owner.
    template <class F>
    requires(!std::is_pointer_v<std::decay_t<F>> && !std::is_member_pointer_v<std::decay_t<F>> &&
             !std::is_same_v<std::decay_t<F>, WeakReference> &&
             std::is_invocable_r_v<R, F&, Args...>) explicit WeakBase(F closure,
                                                                      WeakReference owner = {})
        : m_oTargetReference(std::move(owner)) {
        auto del = std::make_shared<Closure<std::decay_t<F>>>(std::move(closure));
        m_iHashCode = std::hash<const void*>()(del.get());
        m_pDel = std::move(del);
    }

private:
    struct Delegate {
        virtual ~Delegate() = default;
        virtual R Call(Args... args) = 0;
        virtual bool Equals(const Delegate& o) const = 0;
    };
    struct Function : Delegate {
        R (*fn)(Args...);
        explicit Function(R (*f)(Args...)) : fn(f) {}
        R Call(Args... args) override { return fn(std::forward<Args>(args)...); }
        bool Equals(const Delegate& o) const override {
            auto* f = dynamic_cast<const Function*>(&o);
            return f && f->fn == fn;
        }
    };
    template <class F>
    struct Closure : Delegate {
        F f;
        explicit Closure(F fn) : f(std::move(fn)) {}
        R Call(Args... args) override { return f(std::forward<Args>(args)...); }
        bool Equals(const Delegate& o) const override { return this == &o; }
    };
    // A method held strongly on behalf of an owner. A shared receiver is kept alive; an engine
    // object cannot be, so a call on one that has gone is skipped.
    template <class T, class M>
    struct Bound : Delegate {
        WeakReference receiver;
        std::shared_ptr<T> keep;
        M method;
        Bound(WeakReference r, std::shared_ptr<T> k, M m)
            : receiver(std::move(r)), keep(std::move(k)), method(m) {}
        R Call(Args... args) override {
            T* target = keep ? keep.get() : static_cast<T*>(receiver.Lock().target);
            if (!target) {
                if constexpr (std::is_void_v<R>) {
                    return;
                } else {
                    return R{};
                }
            }
            return std::invoke(method, target, std::forward<Args>(args)...);
        }
        bool Equals(const Delegate& o) const override {
            auto* b = dynamic_cast<const Bound*>(&o);
            return b && b->method == method && receiver.SameLiveTarget(b->receiver);
        }
    };
    struct MethodBase {
        virtual ~MethodBase() = default;
        virtual R Call(void* target, Args... args) = 0;
        virtual bool Equals(const MethodBase& o) const = 0;
    };
    template <class T, class M>
    struct Method : MethodBase {
        M method;
        explicit Method(M m) : method(m) {}
        R Call(void* target, Args... args) override {
            return std::invoke(method, static_cast<T*>(target), std::forward<Args>(args)...);
        }
        bool Equals(const MethodBase& o) const override {
            auto* m = dynamic_cast<const Method*>(&o);
            return m && m->method == method;
        }
    };

    template <class T, class M>
    void Bind(WeakReference owner, WeakReference receiverRef, T* receiver, std::shared_ptr<T> keep,
              M method) {
        m_iHashCode =
            detail::HashMix(std::hash<const void*>()(receiver), detail::HashMemberPointer(method));
        if (owner.HasReference() && !owner.SameLiveTarget(receiverRef)) {
            m_oTargetReference = std::move(owner);
            m_pDel = std::make_shared<Bound<T, M>>(std::move(receiverRef), std::move(keep), method);
        } else {
            m_oTargetReference = std::move(receiverRef);
            m_pTargetMethod = std::make_shared<Method<T, M>>(method);
        }
    }

    static R Empty() {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
    template <size_t... I>
    R ExecuteUnpacked(const std::vector<std::any>& p, std::index_sequence<I...>) const {
        return Execute(detail::ConvertAny<std::decay_t<Args>>(p[I])...);
    }

    bool m_bIsStatic = false;
    size_t m_iHashCode = 0;
    mutable std::shared_ptr<Delegate> m_pDel;
    mutable WeakReference m_oTargetReference;
    std::shared_ptr<MethodBase> m_pTargetMethod;
};

// An action of up to four arguments: WeakAction<>, WeakAction<int>, WeakAction<int, float>, ...
template <class... Args>
class WeakAction : public WeakBase<void(Args...)> {
    static_assert(sizeof...(Args) <= 4, "WeakAction takes at most four arguments");
    using Base = WeakBase<void(Args...)>;

public:
    using Base::Base;
    // (owner, function or closure)
    template <class F>
    WeakAction(WeakReference owner, F&& f) : Base(std::forward<F>(f), std::move(owner)) {}
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> WeakAction(WeakReference owner, T&& receiver,
                                                             M method)
        : Base(std::move(owner), std::forward<T>(receiver), method) {}
};

namespace detail {
template <class A, class Sig>
struct Prepend;
template <class A, class R, class... P>
struct Prepend<A, R(P...)> {
    using type = R(A, P...);
};
template <class... Ts>
struct FuncSig;
template <class R>
struct FuncSig<R> {
    using type = R();
};
template <class A, class... Rest>
struct FuncSig<A, Rest...> {
    using type = typename Prepend<A, typename FuncSig<Rest...>::type>::type;
};
}  // namespace detail

// A function of up to four arguments, the result type last: WeakFunc<int>, WeakFunc<float, int>,
// ...
template <class... Ts>
class WeakFunc : public WeakBase<typename detail::FuncSig<Ts...>::type> {
    static_assert(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 5,
                  "WeakFunc takes at most four arguments and a result");
    using Base = WeakBase<typename detail::FuncSig<Ts...>::type>;

public:
    using Base::Base;
    template <class F>
    WeakFunc(WeakReference owner, F&& f) : Base(std::forward<F>(f), std::move(owner)) {}
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> WeakFunc(WeakReference owner, T&& receiver,
                                                           M method)
        : Base(std::move(owner), std::forward<T>(receiver), method) {}
};

}  // namespace async::utils

template <class Sig>
struct std::hash<async::utils::WeakBase<Sig>> {
    size_t operator()(const async::utils::WeakBase<Sig>& w) const { return w.GetHashCode(); }
};
