#pragma once

// The process-wide message bus. A message is any value; a subscriber names the type it wants
// and optionally a channel, and a publication reaches exactly the live subscriptions of the
// same type on the same channel (or on no channel).
//
// The bus holds subscriptions weakly: the subscriber keeps the handle it gets back (pages keep
// it in a field) and disposes it, or drops it, when it goes away. Subscribing and publishing
// are safe from any thread; handlers run on the publishing thread unless ObserveOn gave them a
// context. A handler that throws is skipped over; the other subscriptions still get the message.
//
//   auto sub = Messenger::Default().Subscribe<int>(EventChannel::FreezingTime,
//                                                  [this](const int& s) { m_iFrozen += s; });
//   Messenger::Default().Publish(EventChannel::FreezingTime, 10);

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace game {

// Where a delivery runs when a subscription is observed on it.
class ISynchronizationContext {
public:
    virtual ~ISynchronizationContext() = default;
    virtual void Post(std::function<void()> call) = 0;
};

// Posts to the main thread's executor (runs at once when already on the main thread).
class MainThreadSynchronizationContext : public ISynchronizationContext {
public:
    void Post(std::function<void()> call) override;
    static std::shared_ptr<ISynchronizationContext> Instance();
};

// A value published as an object that is not of the subject's type.
class InvalidCastException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

namespace detail {

// A message on its way: its address, its type and a way to box it as an object.
// A value published as an object comes as `object`, with no address.
struct MessageRef {
    const void* value;
    std::type_index type;
    std::any (*box)(const void* value);
    const std::any* object = nullptr;

    std::any Boxed() const { return object ? *object : box(value); }
};

template <class T>
std::any BoxAs(const void* value) {
    if constexpr (std::is_same_v<T, std::any>)
        return *static_cast<const std::any*>(value);
    else if constexpr (std::is_copy_constructible_v<T>)
        return std::any(*static_cast<const T*>(value));
    else
        return std::any(static_cast<const T*>(value));  // records that cannot be copied go by address
}

}  // namespace detail

class Subject;

// A subscription of the bus, held by whoever subscribed.
class SubscriptionBase : public virtual IDisposable, public std::enable_shared_from_this<SubscriptionBase> {
public:
    ~SubscriptionBase() override;
    const std::string& Key() const { return m_sKey; }
    // Removes the subscription from its subject and forgets handler, subject and context.
    // Only the first call has an effect.
    void Dispose() override;
    bool IsDisposed() const;

    // Delivers at once, or posts to the context; handler errors are swallowed.
    void Deliver(const detail::MessageRef& message);

protected:
    explicit SubscriptionBase(std::shared_ptr<Subject> subject);
    void SetContext(std::shared_ptr<ISynchronizationContext> context);
    // Calls the handler now with the message (or a copy posted to the context).
    virtual std::function<void()> MakeCall(const detail::MessageRef& message, bool deferred) = 0;
    virtual void ForgetHandler() = 0;

    mutable std::mutex m_oLock;

private:
    std::string m_sKey;
    std::shared_ptr<Subject> m_pSubject;
    std::shared_ptr<ISynchronizationContext> m_pContext;
    bool m_bDisposed = false;
};

template <class T>
class ISubscription : public virtual IDisposable {
public:
    // From now on each delivery is posted to `context`. Null fails with an argument-null error.
    virtual std::shared_ptr<ISubscription<T>> ObserveOn(std::shared_ptr<ISynchronizationContext> context) = 0;
};

// The subscriptions of one message type on one channel (or on none).
class Subject : public std::enable_shared_from_this<Subject> {
public:
    explicit Subject(std::type_index type) : m_oType(type) {}
    std::type_index Type() const { return m_oType; }

    void Add(const std::string& key, std::weak_ptr<SubscriptionBase> subscription);
    void Remove(const std::string& key);
    size_t Count() const;

    void Publish(const detail::MessageRef& message);
    // An object-typed publication: the value must hold this subject's type (an empty value
    // passes); InvalidCastException otherwise.
    void PublishObject(const std::any& message);

private:
    std::type_index m_oType;
    mutable std::mutex m_oLock;
    std::map<std::string, std::weak_ptr<SubscriptionBase>> m_mSubscriptions;
};

template <class T>
class Subscription final : public SubscriptionBase, public ISubscription<T> {
public:
    using Handler = std::function<void(const T&)>;
    Subscription(std::shared_ptr<Subject> subject, Handler action)
        : SubscriptionBase(std::move(subject)), m_fnAction(std::move(action)) {}

    std::shared_ptr<ISubscription<T>> ObserveOn(std::shared_ptr<ISynchronizationContext> context) override;
    void Dispose() override { SubscriptionBase::Dispose(); }

protected:
    std::function<void()> MakeCall(const detail::MessageRef& message, bool deferred) override;
    void ForgetHandler() override { m_fnAction = nullptr; }

private:
    Handler m_fnAction;
};

class IMessenger {
public:
    virtual ~IMessenger() = default;
};

class Messenger : public IMessenger {
public:
    static Messenger& Default();

    template <class T>
    std::shared_ptr<ISubscription<T>> Subscribe(std::function<void(const T&)> action) {
        return SubscribeOn<T>(GetSubject(std::string_view{}, false, typeid(T)), std::move(action));
    }
    template <class T>
    std::shared_ptr<ISubscription<T>> Subscribe(std::string_view channel, std::function<void(const T&)> action) {
        return SubscribeOn<T>(GetSubject(channel, true, typeid(T)), std::move(action));
    }
    // A type given at run time; the handler gets the value as an object.
    std::shared_ptr<ISubscription<std::any>> Subscribe(std::type_index type, std::function<void(const std::any&)> action);
    std::shared_ptr<ISubscription<std::any>> Subscribe(std::string_view channel, std::type_index type,
                                                       std::function<void(const std::any&)> action);

    template <class T>
    void Publish(const T& message) {
        PublishTo(std::string_view{}, false, Ref(message));
    }
    template <class T>
    void Publish(std::string_view channel, const T& message) {
        PublishTo(channel, true, Ref(message));
    }
    // Publishes to subscribers of `type`, the value given as an object: it must hold a value
    // of that type, or nothing (InvalidCastException otherwise).
    void PublishObject(std::type_index type, const std::any& message);
    void PublishObject(std::string_view channel, std::type_index type, const std::any& message);

    // Subjects that exist for a channel/type (tests).
    size_t SubscriptionCount(std::string_view channel, std::type_index type);

private:
    template <class T>
    static detail::MessageRef Ref(const T& message) {
        return {&message, typeid(T), &detail::BoxAs<T>};
    }
    template <class T>
    std::shared_ptr<ISubscription<T>> SubscribeOn(std::shared_ptr<Subject> subject, std::function<void(const T&)> action) {
        auto sub = std::make_shared<Subscription<T>>(subject, std::move(action));
        subject->Add(sub->Key(), sub);
        return sub;
    }
    // With create false, null when the subject does not exist.
    std::shared_ptr<Subject> GetSubject(std::string_view channel, bool hasChannel, std::type_index type,
                                        bool create = true);
    void PublishTo(std::string_view channel, bool hasChannel, const detail::MessageRef& message);

    using TypeMap = std::map<std::type_index, std::shared_ptr<Subject>>;
    std::mutex m_oLock;
    TypeMap notifiers;
    std::map<std::string, std::shared_ptr<TypeMap>, std::less<>> channelNotifiers;
};

// ---- templates ----------------------------------------------------------------------------

template <class T>
std::shared_ptr<ISubscription<T>> Subscription<T>::ObserveOn(std::shared_ptr<ISynchronizationContext> context) {
    SetContext(std::move(context));
    return std::dynamic_pointer_cast<Subscription<T>>(shared_from_this());
}

template <class T>
std::function<void()> Subscription<T>::MakeCall(const detail::MessageRef& message, bool deferred) {
    Handler action;
    {
        std::lock_guard lock(m_oLock);
        action = m_fnAction;
    }
    if (!action) return {};
    if constexpr (std::is_same_v<T, std::any>) {
        return [action = std::move(action), boxed = message.Boxed()] { action(boxed); };
    } else if constexpr (std::is_copy_constructible_v<T> && std::is_default_constructible_v<T>) {
        if (message.object) {
            // Checked by the subject: the object holds a T, or nothing (a default T).
            const T* held = std::any_cast<T>(message.object);
            return [action = std::move(action), copy = held ? *held : T{}] { action(copy); };
        }
        const T* value = static_cast<const T*>(message.value);
        if (deferred) return [action = std::move(action), copy = *value] { action(copy); };
        return [action = std::move(action), value] { action(*value); };
    } else {
        if (message.object) {
            const T* held = nullptr;
            if constexpr (std::is_copy_constructible_v<T>) held = std::any_cast<T>(message.object);
            if (!held) return {};
            const T* value = held;
            if constexpr (std::is_copy_constructible_v<T>)
                return [action = std::move(action), copy = *value] { action(copy); };
            else
                return [action = std::move(action), value] { action(*value); };
        }
        const T* value = static_cast<const T*>(message.value);
        if constexpr (std::is_copy_constructible_v<T>) {
            if (deferred) return [action = std::move(action), copy = *value] { action(copy); };
        }
        // Records that cannot be copied (the player record) are long-lived and go by reference.
        return [action = std::move(action), value] { action(*value); };
    }
}

}  // namespace game
