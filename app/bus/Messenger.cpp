#include "app/bus/Messenger.h"

#include <cstdio>
#include <random>

#include "engine/log/Log.h"
#include "framework/async/Exceptions.h"
#include "framework/async/Executors.h"

namespace game {

namespace {

// A new random identifier in the standard 8-4-4-4-12 text form (version 4).
std::string NewGuid() {
    thread_local std::mt19937_64 gen{std::random_device{}()};
    uint64_t hi = gen(), lo = gen();
    hi = (hi & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
    lo = (lo & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                  static_cast<unsigned>(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xffffffffffffULL));
    return buf;
}

}  // namespace

// ---- contexts -------------------------------------------------------------------------------

void MainThreadSynchronizationContext::Post(std::function<void()> call) {
    async::Executors::RunOnMainThread(std::move(call));
}

std::shared_ptr<ISynchronizationContext> MainThreadSynchronizationContext::Instance() {
    static auto instance = std::make_shared<MainThreadSynchronizationContext>();
    return instance;
}

// ---- subscriptions ----------------------------------------------------------------------------

SubscriptionBase::SubscriptionBase(std::shared_ptr<Subject> subject)
    : m_sKey(NewGuid()), m_pSubject(std::move(subject)) {}

SubscriptionBase::~SubscriptionBase() {
    // Dropped without Dispose: leave the subject the same way.
    std::shared_ptr<Subject> subject;
    {
        std::lock_guard lock(m_oLock);
        subject = std::move(m_pSubject);
    }
    if (subject) subject->Remove(m_sKey);
}

void SubscriptionBase::Dispose() {
    std::shared_ptr<Subject> subject;
    {
        std::lock_guard lock(m_oLock);
        if (m_bDisposed) return;
        m_bDisposed = true;
        subject = std::move(m_pSubject);
        m_pContext.reset();
        ForgetHandler();
    }
    if (subject) subject->Remove(m_sKey);
}

bool SubscriptionBase::IsDisposed() const {
    std::lock_guard lock(m_oLock);
    return m_bDisposed;
}

void SubscriptionBase::SetContext(std::shared_ptr<ISynchronizationContext> context) {
    if (!context) throw async::ArgumentNullException("context");
    std::lock_guard lock(m_oLock);
    if (!m_bDisposed) m_pContext = std::move(context);
}

void SubscriptionBase::Deliver(const detail::MessageRef& message) {
    try {
        std::shared_ptr<ISynchronizationContext> context;
        {
            std::lock_guard lock(m_oLock);
            if (m_bDisposed) return;
            context = m_pContext;
        }
        std::function<void()> call = MakeCall(message, context != nullptr);
        if (!call) return;
        if (context) {
            context->Post([call = std::move(call)] {
                try {
                    call();
                } catch (const std::exception& e) {
                    engine::log::Debug("message handler failed: {}", e.what());
                } catch (...) {
                }
            });
        } else {
            call();
        }
    } catch (const std::exception& e) {
        engine::log::Debug("message handler failed: {}", e.what());
    } catch (...) {
    }
}

// ---- subjects ---------------------------------------------------------------------------------

void Subject::Add(const std::string& key, std::weak_ptr<SubscriptionBase> subscription) {
    std::lock_guard lock(m_oLock);
    m_mSubscriptions[key] = std::move(subscription);
}

void Subject::Remove(const std::string& key) {
    std::lock_guard lock(m_oLock);
    m_mSubscriptions.erase(key);
}

size_t Subject::Count() const {
    std::lock_guard lock(m_oLock);
    return m_mSubscriptions.size();
}

void Subject::Publish(const detail::MessageRef& message) {
    std::vector<std::weak_ptr<SubscriptionBase>> snapshot;
    {
        std::lock_guard lock(m_oLock);
        if (m_mSubscriptions.empty()) return;
        snapshot.reserve(m_mSubscriptions.size());
        for (auto& [key, weak] : m_mSubscriptions) snapshot.push_back(weak);
    }
    for (auto& weak : snapshot)
        if (auto sub = weak.lock()) sub->Deliver(message);
}

void Subject::PublishObject(const std::any& message) {
    if (message.has_value() && std::type_index(message.type()) != m_oType && m_oType != typeid(std::any))
        throw InvalidCastException(std::string("Unable to cast object of type '") + message.type().name() +
                                   "' to type '" + m_oType.name() + "'.");
    detail::MessageRef ref{nullptr, m_oType, nullptr, &message};
    Publish(ref);
}

// ---- the bus ----------------------------------------------------------------------------------

Messenger& Messenger::Default() {
    static Messenger instance;
    return instance;
}

std::shared_ptr<Subject> Messenger::GetSubject(std::string_view channel, bool hasChannel, std::type_index type,
                                               bool create) {
    std::lock_guard lock(m_oLock);
    TypeMap* map = &notifiers;
    if (hasChannel) {
        auto it = channelNotifiers.find(channel);
        if (it == channelNotifiers.end()) {
            if (!create) return nullptr;
            it = channelNotifiers.emplace(std::string(channel), std::make_shared<TypeMap>()).first;
        }
        map = it->second.get();
    }
    auto it = map->find(type);
    if (it == map->end()) {
        if (!create) return nullptr;
        it = map->emplace(type, std::make_shared<Subject>(type)).first;
    }
    return it->second;
}

std::shared_ptr<ISubscription<std::any>> Messenger::Subscribe(std::type_index type,
                                                              std::function<void(const std::any&)> action) {
    return SubscribeOn<std::any>(GetSubject(std::string_view{}, false, type), std::move(action));
}

std::shared_ptr<ISubscription<std::any>> Messenger::Subscribe(std::string_view channel, std::type_index type,
                                                              std::function<void(const std::any&)> action) {
    return SubscribeOn<std::any>(GetSubject(channel, true, type), std::move(action));
}

void Messenger::PublishTo(std::string_view channel, bool hasChannel, const detail::MessageRef& message) {
    // Nobody has subscribed: nothing to make.
    if (auto subject = GetSubject(channel, hasChannel, message.type, false)) subject->Publish(message);
}

void Messenger::PublishObject(std::type_index type, const std::any& message) {
    if (auto subject = GetSubject(std::string_view{}, false, type, false)) subject->PublishObject(message);
}

void Messenger::PublishObject(std::string_view channel, std::type_index type, const std::any& message) {
    if (auto subject = GetSubject(channel, true, type, false)) subject->PublishObject(message);
}

size_t Messenger::SubscriptionCount(std::string_view channel, std::type_index type) {
    auto subject = GetSubject(channel, !channel.empty(), type, false);
    return subject ? subject->Count() : 0;
}

}  // namespace game
