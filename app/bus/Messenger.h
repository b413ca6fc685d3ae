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
//
// Publishing takes no lock and allocates nothing (unless a delivery is posted to a context):
// subjects are found by a dense type number, each subject keeps its subscribers in an
// immutable list that subscribing and disposing replace (copy on write), and lists and
// subscriber records that were replaced are freed once no publication is running over them.

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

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
        return std::any(
            static_cast<const T*>(value));  // records that cannot be copied go by address
}

// A dense number per message type, the same for every bus; std::type_index of the type gives
// the same number (run-time typed subscriptions meet typed publications).
uint32_t TypeNumber(std::type_index type);
template <class T>
uint32_t TypeNumberOf() {
    static const uint32_t number = TypeNumber(typeid(T));
    return number;
}

// Publications announce themselves per thread, so that what subscribing and disposing replace
// is freed only once no publication that could still see it is running (epochs: a thread's
// outermost publication records the epoch it began in; a replaced list or slot waits for every
// publication that began at or before its epoch to end).
struct ReaderRecord {
    std::atomic<uint64_t> active{0};  // epoch of the running outermost publication, 0 when idle
    uint32_t depth = 0;               // nested publications on this thread
};
ReaderRecord* RegisterReader();
extern std::atomic<uint64_t> g_iEpoch;
extern std::atomic<bool> g_bRetired;
void ReclaimRetired();
inline thread_local ReaderRecord* t_pReader = nullptr;

inline void EnterPublication() {
    ReaderRecord* r = t_pReader ? t_pReader : RegisterReader();
    if (r->depth++ == 0)
        r->active.store(g_iEpoch.load(std::memory_order_seq_cst), std::memory_order_seq_cst);
}
inline void LeavePublication() {
    ReaderRecord* r = t_pReader;
    if (--r->depth == 0) {
        r->active.store(0, std::memory_order_release);
        if (g_bRetired.load(std::memory_order_relaxed))
            ReclaimRetired();
    }
}

// One subscriber as the subject sees it. Owned by the subject; freed only when no publication
// can still be walking over it, so a handler may dispose anything during a dispatch.
class Slot {
public:
    virtual ~Slot() = default;
    // Calls the handler now, or posts a call with a copy of the message to `context`.
    virtual void Invoke(const MessageRef& message, ISynchronizationContext* context) = 0;
    explicit Slot(uint32_t typeNumber) : number(typeNumber) {}
    const uint32_t number;  // the handler's argument type
    std::atomic<bool> live{true};
    std::atomic<ISynchronizationContext*> context{nullptr};
};

template <class T>
class TypedSlot final : public Slot {
public:
    using Handler = std::function<void(const T&)>;
    explicit TypedSlot(Handler handler) : Slot(TypeNumberOf<T>()), m_fnAction(std::move(handler)) {}
    void Invoke(const MessageRef& message, ISynchronizationContext* context) override;
    // The direct delivery of a published T to a handler of T, run at once.
    void Call(const T& value) { m_fnAction(value); }

private:
    void Run(std::function<void()> call, ISynchronizationContext* context) {
        if (context)
            context->Post(std::move(call));
        else
            call();
    }
    Handler m_fnAction;
};

}  // namespace detail

class Subject;

// A subscription of the bus, held by whoever subscribed.
class SubscriptionBase : public virtual IDisposable,
                         public std::enable_shared_from_this<SubscriptionBase> {
public:
    ~SubscriptionBase() override;
    const std::string& Key() const { return m_sKey; }
    // Removes the subscription from its subject and forgets handler, subject and context.
    // Only the first call has an effect.
    void Dispose() override;
    bool IsDisposed() const;

protected:
    SubscriptionBase(std::shared_ptr<Subject> subject, detail::Slot* slot);
    void SetContext(std::shared_ptr<ISynchronizationContext> context);

private:
    std::string m_sKey;
    mutable std::mutex m_oLock;
    std::shared_ptr<Subject> m_pSubject;
    detail::Slot* m_pSlot;
    bool m_bDisposed = false;
};

template <class T>
class ISubscription : public virtual IDisposable {
public:
    // From now on each delivery is posted to `context`. Null fails with an argument-null error.
    virtual std::shared_ptr<ISubscription<T>> ObserveOn(
        std::shared_ptr<ISynchronizationContext> context) = 0;
};

// The subscriptions of one message type on one channel (or on none).
class Subject : public std::enable_shared_from_this<Subject> {
public:
    explicit Subject(std::type_index type) : m_oType(type) {}
    ~Subject();
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    std::type_index Type() const { return m_oType; }

    // Takes the slot over; it takes part in publications from now on.
    void Add(std::unique_ptr<detail::Slot> slot);
    // Turns the slot off at once and frees it once no publication uses it.
    void Remove(detail::Slot* slot);
    // Keeps a context alive as long as the subject (a running delivery may still post to it).
    void Keep(std::shared_ptr<ISynchronizationContext> context);
    size_t Count() const;

    // A typed publication: handlers of T without a context are called straight away.
    template <class T>
    void PublishValue(const T& value, const detail::MessageRef& message) {
        const uint32_t number = detail::TypeNumberOf<T>();
        detail::EnterPublication();
        if (const List* list = m_pList.load(std::memory_order_seq_cst)) {
            detail::Slot* const* slots = list->slots();
            for (size_t i = 0; i < list->count; ++i) {
                detail::Slot* s = slots[i];
                if (!s->live.load(std::memory_order_acquire))
                    continue;
                if (s->number == number && !s->context.load(std::memory_order_acquire)) {
                    try {
                        static_cast<detail::TypedSlot<T>*>(s)->Call(value);
                    } catch (...) {
                        Swallow();
                    }
                } else {
                    Deliver(s, message);
                }
            }
        }
        detail::LeavePublication();
    }
    void Publish(const detail::MessageRef& message) {
        detail::EnterPublication();
        if (const List* list = m_pList.load(std::memory_order_seq_cst)) {
            detail::Slot* const* slots = list->slots();
            for (size_t i = 0; i < list->count; ++i) {
                detail::Slot* s = slots[i];
                if (s->live.load(std::memory_order_acquire))
                    Deliver(s, message);
            }
        }
        detail::LeavePublication();
    }
    // An object-typed publication: the value must hold this subject's type (an empty value
    // passes); InvalidCastException otherwise.
    void PublishObject(const std::any& message);

private:
    // A count followed by that many slot pointers, in one block.
    struct List {
        size_t count;
        detail::Slot* const* slots() const {
            return reinterpret_cast<detail::Slot* const*>(this + 1);
        }
        detail::Slot** slots() { return reinterpret_cast<detail::Slot**>(this + 1); }
    };
    static List* MakeList(size_t count);
    static void Deliver(detail::Slot* slot, const detail::MessageRef& message) noexcept;
    // Logs the exception being handled (a handler's error stops only that handler).
    static void Swallow() noexcept;
    // Under m_oWrite: replaces the list and hands the old one (and `gone`, when given) to be
    // freed once no publication can still see them.
    void Replace(List* next, detail::Slot* gone);
    std::type_index m_oType;
    std::atomic<const List*> m_pList{nullptr};
    mutable std::mutex m_oWrite;
    std::vector<std::unique_ptr<detail::Slot>> m_lSlots;
    std::vector<std::shared_ptr<ISynchronizationContext>> m_lContexts;
};

template <class T>
class Subscription final : public SubscriptionBase, public ISubscription<T> {
public:
    using Handler = std::function<void(const T&)>;
    Subscription(std::shared_ptr<Subject> subject, detail::Slot* slot)
        : SubscriptionBase(std::move(subject), slot) {}

    std::shared_ptr<ISubscription<T>> ObserveOn(
        std::shared_ptr<ISynchronizationContext> context) override {
        SetContext(std::move(context));
        return std::dynamic_pointer_cast<Subscription<T>>(shared_from_this());
    }
    void Dispose() override { SubscriptionBase::Dispose(); }
};

class IMessenger {
public:
    virtual ~IMessenger() = default;
};

class Messenger : public IMessenger {
public:
    Messenger();
    ~Messenger() override;
    Messenger(const Messenger&) = delete;
    Messenger& operator=(const Messenger&) = delete;

    static Messenger& Default();

    template <class T>
    std::shared_ptr<ISubscription<T>> Subscribe(std::function<void(const T&)> action) {
        return SubscribeOn<T>(GetSubject(std::string_view{}, false, typeid(T)), std::move(action));
    }
    template <class T>
    std::shared_ptr<ISubscription<T>> Subscribe(std::string_view channel,
                                                std::function<void(const T&)> action) {
        return SubscribeOn<T>(GetSubject(channel, true, typeid(T)), std::move(action));
    }
    // A type given at run time; the handler gets the value as an object.
    std::shared_ptr<ISubscription<std::any>> Subscribe(std::type_index type,
                                                       std::function<void(const std::any&)> action);
    std::shared_ptr<ISubscription<std::any>> Subscribe(std::string_view channel,
                                                       std::type_index type,
                                                       std::function<void(const std::any&)> action);

    template <class T>
    void Publish(const T& message) {
        if (Subject* s = FindTyped(detail::TypeNumberOf<T>()))
            s->PublishValue(message, Ref(message));
    }
    template <class T>
    void Publish(std::string_view channel, const T& message) {
        if (Subject* s = FindOnChannel(channel, detail::TypeNumberOf<T>()))
            s->PublishValue(message, Ref(message));
    }
    // Publishes to subscribers of `type`, the value given as an object: it must hold a value
    // of that type, or nothing (InvalidCastException otherwise).
    void PublishObject(std::type_index type, const std::any& message);
    void PublishObject(std::string_view channel, std::type_index type, const std::any& message);

    // Live subscriptions of a channel/type (tests).
    size_t SubscriptionCount(std::string_view channel, std::type_index type);

private:
    struct Channel;
    struct ChannelTable;

    template <class T>
    static detail::MessageRef Ref(const T& message) {
        return {&message, typeid(T), &detail::BoxAs<T>};
    }
    template <class T>
    std::shared_ptr<ISubscription<T>> SubscribeOn(std::shared_ptr<Subject> subject,
                                                  std::function<void(const T&)> action) {
        auto slot = std::make_unique<detail::TypedSlot<T>>(std::move(action));
        detail::Slot* raw = slot.get();
        auto sub = std::make_shared<Subscription<T>>(subject, raw);
        subject->Add(std::move(slot));
        return sub;
    }
    // Creates the subject (and the channel) when missing.
    std::shared_ptr<Subject> GetSubject(std::string_view channel, bool hasChannel,
                                        std::type_index type);
    // Lock-free lookups for publications; null when nobody ever subscribed there.
    Subject* FindTyped(uint32_t number) const {
        return number < kDirectTypes ? m_aTyped[number].load(std::memory_order_acquire)
                                     : FindTypedSlow(number);
    }
    Subject* FindTypedSlow(uint32_t number) const;
    Subject* FindOnChannel(std::string_view channel, uint32_t number) const;

    static constexpr uint32_t kDirectTypes = 512;
    std::atomic<Subject*> m_aTyped[kDirectTypes] = {};
    std::atomic<const ChannelTable*> m_pChannels{nullptr};
    // Everything below changes under m_oLock only; publications never take it.
    mutable std::mutex m_oLock;
    std::vector<std::shared_ptr<Subject>> m_lSubjects;  // every subject, for the bus's lifetime
    std::vector<std::pair<uint32_t, Subject*>> m_lFarTyped;  // type numbers past the direct table
    std::vector<std::unique_ptr<Channel>> m_lChannelStore;
    std::vector<std::unique_ptr<const ChannelTable>> m_lChannelTables;  // old tables stay readable
};

// ---- templates ----------------------------------------------------------------------------

template <class T>
void detail::TypedSlot<T>::Invoke(const MessageRef& message, ISynchronizationContext* context) {
    const Handler& action = m_fnAction;
    if constexpr (std::is_same_v<T, std::any>) {
        if (context) {
            Run([action, boxed = message.Boxed()] { action(boxed); }, context);
        } else if (message.object) {
            action(*message.object);
        } else {
            action(message.Boxed());
        }
    } else if constexpr (std::is_copy_constructible_v<T> && std::is_default_constructible_v<T>) {
        if (message.object) {
            // Checked by the subject: the object holds a T, or nothing (a default T).
            const T* held = std::any_cast<T>(message.object);
            if (context)
                Run([action, copy = held ? *held : T{}] { action(copy); }, context);
            else if (held)
                action(*held);
            else
                action(T{});
            return;
        }
        const T* value = static_cast<const T*>(message.value);
        if (context)
            Run([action, copy = *value] { action(copy); }, context);
        else
            action(*value);
    } else {
        const T* value = static_cast<const T*>(message.value);
        if (message.object) {
            value = nullptr;
            if constexpr (std::is_copy_constructible_v<T>)
                value = std::any_cast<T>(message.object);
            if (!value)
                return;
        }
        if constexpr (std::is_copy_constructible_v<T>) {
            if (context) {
                Run([action, copy = *value] { action(copy); }, context);
                return;
            }
        }
        // Records that cannot be copied (the player record) are long-lived and go by reference.
        if (context)
            Run([action, value] { action(*value); }, context);
        else
            action(*value);
    }
}

}  // namespace game
