/*
 * Delivers published values to the handlers subscribed for the same type and channel. Subscribing
 * goes through GetSubject, which finds or creates a Subject under the bus lock, and Subject::Add
 * then swaps in a longer subscriber list; publishing finds the subject through atomic pointers and
 * walks whichever list is current. Disposing turns the slot off, swaps in a shorter list and
 * retires the old one. Retired memory carries an epoch number and is freed once each running
 * publication began after it. The order of swapping, advancing the epoch and scanning the readers
 * is what keeps a walk from touching freed memory.
 */
#include "app/bus/Messenger.h"

#include <algorithm>
#include <cstdlib>

#include <cstdio>
#include <cstring>
#include <random>
#include <unordered_map>

#include "engine/log/Log.h"
#include "framework/async/Exceptions.h"
#include "framework/async/Executors.h"

namespace game {

namespace {

// A new random identifier in the standard 8-4-4-4-12 text form (version 4).
std::string NewGuid() {
    thread_local std::mt19937_64 gen{std::random_device{}()};
    uint64_t hi = gen(), lo = gen();
    // Bits 12 to 15 become the version digit 4, so a third group of abcd turns into 4bcd. The next
    // line sets the top two bits of lo to 10, so the fourth group starts with 8, 9, a or b.
    hi = (hi & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
    lo = (lo & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    // 32 hex digits, 4 hyphens and the terminating zero.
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
    // Subject::Keep compares contexts by pointer, so sharing one instance means a subject stores
    // it once however many subscriptions use it.
    static auto instance = std::make_shared<MainThreadSynchronizationContext>();
    return instance;
}

// ---- type numbers -----------------------------------------------------------------------------

uint32_t detail::TypeNumber(std::type_index type) {
    static std::mutex lock;
    static std::unordered_map<std::type_index, uint32_t> numbers;
    std::lock_guard guard(lock);
    // The size is read before the insertion, so the first type gets 0, the next 1, and a known
    // type keeps its number. Low, gapless numbers let Messenger index m_aTyped directly.
    auto [it, added] = numbers.try_emplace(type, static_cast<uint32_t>(numbers.size()));
    return it->second;
}

// ---- subscriptions ----------------------------------------------------------------------------

SubscriptionBase::SubscriptionBase(std::shared_ptr<Subject> subject, detail::Slot* slot)
    : m_sKey(NewGuid()), m_pSubject(std::move(subject)), m_pSlot(slot) {}

SubscriptionBase::~SubscriptionBase() {
    // Dropped without Dispose: leave the subject the same way.
    Dispose();
}

void SubscriptionBase::Dispose() {
    std::shared_ptr<Subject> subject;
    detail::Slot* slot = nullptr;
    {
        std::lock_guard lock(m_oLock);
        if (m_bDisposed)
            return;
        m_bDisposed = true;
        // Subject and slot are taken out under the lock but used after it. Remove can destroy
        // handlers, and whatever those own may call back into this subscription, whose mutex is
        // not recursive.
        subject = std::move(m_pSubject);
        slot = m_pSlot;
        m_pSlot = nullptr;
    }
    // The slot stops at once; its handler goes when no publication runs over it any more.
    if (subject && slot)
        subject->Remove(slot);
}

bool SubscriptionBase::IsDisposed() const {
    std::lock_guard lock(m_oLock);
    return m_bDisposed;
}

void SubscriptionBase::SetContext(std::shared_ptr<ISynchronizationContext> context) {
    if (!context)
        throw async::ArgumentNullException("context");
    // Held to the end so that a Dispose on another thread cannot retire the slot between the check
    // and the store. On a disposed subscription the call does nothing.
    std::lock_guard lock(m_oLock);
    if (m_bDisposed || !m_pSubject || !m_pSlot)
        return;
    ISynchronizationContext* raw = context.get();
    // The subject must own the context before the slot points to it, because publications use the
    // raw pointer without taking a reference. Contexts set earlier stay owned as well.
    m_pSubject->Keep(std::move(context));
    m_pSlot->context.store(raw, std::memory_order_release);
}

// ---- subjects ---------------------------------------------------------------------------------

// ---- freeing what publications may still see --------------------------------------------------

namespace detail {

// Starts at 1 because 0 in ReaderRecord::active means that no publication is running.
std::atomic<uint64_t> g_iEpoch{1};
std::atomic<bool> g_bRetired{false};

namespace {

struct Readers {
    std::mutex lock;
    std::vector<std::unique_ptr<ReaderRecord>>
        records;  // kept for the process; reused by new threads
    std::vector<ReaderRecord*> idle;
};
Readers& TheReaders() {
    static Readers* readers = new Readers;  // outlives every thread's exit
    return *readers;
}

// Gives the thread's record back when the thread ends.
struct ReaderRelease {
    // Clearing t_pReader matters because another thread may pick up the record as soon as the lock
    // is released.
    ~ReaderRelease() {
        if (!t_pReader)
            return;
        Readers& r = TheReaders();
        std::lock_guard lock(r.lock);
        r.idle.push_back(t_pReader);
        t_pReader = nullptr;
    }
};

// A replaced list or slot and the epoch it was replaced in.
struct Retired {
    uint64_t epoch;
    // A malloc block, or null if the subject had no list yet. Nothing frees it automatically, so
    // whoever drops an entry must call std::free.
    void* list;
    std::unique_ptr<Slot> slot;
};
struct RetiredList {
    std::mutex lock;
    std::vector<Retired> items;
};
RetiredList& TheRetired() {
    // Never destroyed, so a subscription dropped by a static destructor can still retire its slot.
    static RetiredList* retired = new RetiredList;
    return *retired;
}

// The oldest epoch a running publication began in (UINT64_MAX when none runs).
uint64_t OldestReader() {
    Readers& r = TheReaders();
    std::lock_guard lock(r.lock);
    uint64_t oldest = UINT64_MAX;
    for (auto& rec : r.records)
        if (uint64_t a = rec->active.load(std::memory_order_seq_cst); a != 0 && a < oldest)
            oldest = a;
    return oldest;
}

void Retire(void* list, std::unique_ptr<Slot> slot) {
    // The list was swapped out before this epoch was taken: publications that begin later
    // record a later epoch and cannot see it.
    uint64_t epoch = g_iEpoch.fetch_add(1, std::memory_order_seq_cst);
    // The entry carries the value from before the increment: if the epoch was 7, it is stored with
    // 7 and later publications record 8 or more.
    RetiredList& r = TheRetired();
    std::lock_guard lock(r.lock);
    r.items.push_back({epoch, list, std::move(slot)});
    g_bRetired.store(true, std::memory_order_seq_cst);
}

}  // namespace

ReaderRecord* RegisterReader() {
    // Never used by name: passing this declaration is what schedules the destructor that returns
    // the record at thread exit.
    thread_local ReaderRelease release;
    Readers& r = TheReaders();
    std::lock_guard lock(r.lock);
    if (!r.idle.empty()) {
        t_pReader = r.idle.back();
        r.idle.pop_back();
    } else {
        r.records.push_back(std::make_unique<ReaderRecord>());
        t_pReader = r.records.back().get();
    }
    return t_pReader;
}

void ReclaimRetired() {
    // Only what was replaced before the scan of the readers began: a publication that starts
    // during the scan may still be looking at something replaced after it.
    uint64_t horizon = g_iEpoch.load(std::memory_order_seq_cst);
    // An entry retired in epoch 5 stays while a publication that recorded 5 or less runs. Once
    // that ends and the counter stands at 6, oldest is 6 and the entry goes. What stays is tried
    // again by the next Add or Remove, or when an outermost publication ends and sees g_bRetired.
    uint64_t oldest = std::min(horizon, OldestReader());
    std::vector<Retired> free;
    {
        RetiredList& r = TheRetired();
        std::lock_guard lock(r.lock);
        auto keep = std::partition(r.items.begin(), r.items.end(),
                                   [&](const Retired& x) { return x.epoch >= oldest; });
        std::move(keep, r.items.end(), std::back_inserter(free));
        r.items.erase(keep, r.items.end());
        // Relaxed order is enough for the flag, since Retire sets it under the same lock and so
        // cannot have its true overwritten by an outdated false.
        g_bRetired.store(!r.items.empty(), std::memory_order_relaxed);
    }
    // Outside the lock: a freed handler may dispose other subscriptions.
    for (auto& x : free) std::free(x.list);
}

}  // namespace detail

Subject::~Subject() {
    // Only the current list is left to free here: earlier ones went to Retire, and the slots
    // belong to m_lSlots.
    std::free(const_cast<List*>(m_pList.load()));
}

Subject::List* Subject::MakeList(size_t count) {
    // Header and pointers share one block: with 8-byte words, three slots take 8 + 24 = 32 bytes.
    // The pointers start uninitialised, so the caller must fill all of them before publishing the
    // list.
    size_t bytes = sizeof(List) + sizeof(detail::Slot*) * count;
    auto* list = static_cast<List*>(std::malloc(bytes));
    if (!list)
        throw std::bad_alloc();
    list->count = count;
    return list;
}

void Subject::Deliver(detail::Slot* slot, const detail::MessageRef& message) noexcept {
    try {
        slot->Invoke(message, slot->context.load(std::memory_order_acquire));
    } catch (...) {
        Swallow();
    }
}

void Subject::Swallow() noexcept {
    try {
        // Rethrows the exception being handled to learn its type, so this may only be called from
        // inside a catch block. Exceptions not derived from std::exception are dropped without a
        // log line.
        throw;
    } catch (const std::exception& e) {
        engine::log::Debug("message handler failed: {}", e.what());
    } catch (...) {
    }
}

void Subject::Replace(List* next, detail::Slot* gone) {
    // The swap must come before Retire advances the epoch. In the other order a publication could
    // record the newer epoch, still load the old list and have it freed under it.
    const List* old = m_pList.exchange(next, std::memory_order_seq_cst);
    std::unique_ptr<detail::Slot> slot;
    if (gone) {
        auto it = std::find_if(m_lSlots.begin(), m_lSlots.end(),
                               [&](auto& s) { return s.get() == gone; });
        if (it != m_lSlots.end()) {
            slot = std::move(*it);
            m_lSlots.erase(it);
        }
    }
    detail::Retire(const_cast<List*>(old), std::move(slot));
}

void Subject::Add(std::unique_ptr<detail::Slot> slot) {
    {
        std::lock_guard lock(m_oWrite);
        const List* old = m_pList.load(std::memory_order_relaxed);
        size_t n = old ? old->count : 0;
        List* next = MakeList(n + 1);
        if (n)
            std::memcpy(next->slots(), old->slots(), sizeof(detail::Slot*) * n);
        // The raw pointer has to be copied before the next line moves the ownership away. A
        // publication already walking the old list does not reach the new slot; later ones do.
        next->slots()[n] = slot.get();
        m_lSlots.push_back(std::move(slot));
        Replace(next, nullptr);
    }
    // Called after m_oWrite is released, because freeing a handler may dispose another
    // subscription of this subject, and its Remove locks the same mutex.
    detail::ReclaimRetired();
}

void Subject::Remove(detail::Slot* slot) {
    // Walks over the old list test this flag before each call, so they skip the slot from here on,
    // even though it stays in their list.
    slot->live.store(false, std::memory_order_release);
    {
        std::lock_guard lock(m_oWrite);
        const List* old = m_pList.load(std::memory_order_relaxed);
        size_t n = old ? old->count : 0;
        // A null list has n = 0 and stops at the first test, before old is used. Returning here
        // also keeps n - 1 from wrapping around.
        if (n == 0 || std::find(old->slots(), old->slots() + n, slot) == old->slots() + n)
            return;
        List* next = MakeList(n - 1);
        size_t k = 0;
        for (size_t i = 0; i < n; ++i)
            if (old->slots()[i] != slot)
                next->slots()[k++] = old->slots()[i];
        Replace(next, slot);
    }
    detail::ReclaimRetired();
}

void Subject::Keep(std::shared_ptr<ISynchronizationContext> context) {
    std::lock_guard lock(m_oWrite);
    for (auto& c : m_lContexts)
        if (c == context)
            return;
    m_lContexts.push_back(std::move(context));
}

size_t Subject::Count() const {
    std::lock_guard lock(m_oWrite);
    // Replace takes a removed slot out of m_lSlots at once, so slots that still wait to be freed
    // are not counted.
    return m_lSlots.size();
}

void Subject::PublishObject(const std::any& message) {
    // The check runs before the publication is entered, so throwing leaves the thread's nesting
    // depth untouched. A subject of std::any accepts whatever the object holds.
    if (message.has_value() && std::type_index(message.type()) != m_oType &&
        m_oType != typeid(std::any))
        throw InvalidCastException(std::string("Unable to cast object of type '") +
                                   message.type().name() + "' to type '" + m_oType.name() + "'.");
    // The null address and box function are never used, because Boxed and Invoke look at the
    // object pointer first.
    detail::MessageRef ref{nullptr, m_oType, nullptr, &message};
    Publish(ref);
}

// ---- channels ---------------------------------------------------------------------------------

namespace {
// Channel names are short constants: their length and first and last eight bytes tell them
// apart well enough for the table, which compares whole names anyway.
uint64_t HashName(std::string_view s) {
    uint64_t head = 0, tail = 0;
    size_t n = s.size();
    if (n >= 8) {
        // For 8 to 15 characters the two reads overlap: "StartGame" gives "StartGam" and
        // "tartGame". Shorter names go into head alone, padded with zeros.
        std::memcpy(&head, s.data(), 8);
        std::memcpy(&tail, s.data() + n - 8, 8);
    } else {
        std::memcpy(&head, s.data(), n);
    }
    uint64_t h = (head ^ (tail * 0x9e3779b97f4a7c15ull) ^ n) * 0xff51afd7ed558ccdull;
    // The table picks a position from the low bits alone, so the better mixed high bits are folded
    // into them.
    return h ^ (h >> 29);
}
}  // namespace

// A channel and the subjects on it, by type number. The type list is replaced whole when a
// type is added; replaced lists stay until the bus goes (channels gain types a handful of
// times in a run).
struct Messenger::Channel {
    using Types = std::vector<std::pair<uint32_t, Subject*>>;
    std::string name;
    uint64_t hash = 0;
    std::atomic<const Types*> types{nullptr};
    std::vector<std::unique_ptr<const Types>> store;

    Subject* Find(uint32_t number) const {
        // Pairs with the release store in GetSubject, so a reader that sees the new pointer also
        // sees the finished vector behind it.
        if (const Types* t = types.load(std::memory_order_acquire))
            for (auto& [n, s] : *t)
                if (n == number)
                    return s;
        return nullptr;
    }
};

// An open-addressed table of the channels, never changed once published.
struct Messenger::ChannelTable {
    std::vector<const Channel*> slots;  // size is a power of two, at least twice the channels

    const Channel* Find(std::string_view name, uint64_t hash) const {
        size_t mask = slots.size() - 1;
        // Has no other end than a match or an empty position, so the table must never be full;
        // keeping it at most half full guarantees that.
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Channel* c = slots[i];
            if (!c)
                return nullptr;
            if (c->hash == hash && c->name == name)
                return c;
        }
    }
};

// ---- the bus ----------------------------------------------------------------------------------

Messenger::Messenger() = default;
// Defined here and not in the header because destroying the unique_ptrs needs the complete Channel
// and ChannelTable types.
Messenger::~Messenger() = default;

Messenger& Messenger::Default() {
    static Messenger instance;
    return instance;
}

Subject* Messenger::FindTypedSlow(uint32_t number) const {
    // Only reached past the direct table's hundreds of types.
    std::lock_guard lock(m_oLock);
    // GetSubject may grow this plain vector at the same time, so unlike m_aTyped it cannot be read
    // without the lock.
    for (auto& [n, s] : m_lFarTyped)
        if (n == number)
            return s;
    return nullptr;
}

Subject* Messenger::FindOnChannel(std::string_view channel, uint32_t number) const {
    const ChannelTable* table = m_pChannels.load(std::memory_order_acquire);
    if (!table)
        return nullptr;
    const Channel* c = table->Find(channel, HashName(channel));
    return c ? c->Find(number) : nullptr;
}

std::shared_ptr<Subject> Messenger::GetSubject(std::string_view channel, bool hasChannel,
                                               std::type_index type) {
    uint32_t number = detail::TypeNumber(type);
    // Held throughout, so two threads subscribing to the same place for the first time end up with
    // one subject.
    std::lock_guard lock(m_oLock);
    auto make = [&] {
        m_lSubjects.push_back(std::make_shared<Subject>(type));
        return m_lSubjects.back().get();
    };
    // The lookup tables hold raw pointers; this finds the shared_ptr behind one, which lets a
    // subscription keep its subject alive even after the bus is gone.
    auto owner = [&](Subject* s) {
        for (auto& p : m_lSubjects)
            if (p.get() == s)
                return p;
        return std::shared_ptr<Subject>();
    };
    if (!hasChannel) {
        if (number < kDirectTypes) {
            Subject* s = m_aTyped[number].load(std::memory_order_relaxed);
            if (!s) {
                s = make();
                m_aTyped[number].store(s, std::memory_order_release);
            }
            return owner(s);
        }
        for (auto& [n, s] : m_lFarTyped)
            if (n == number)
                return owner(s);
        Subject* s = make();
        m_lFarTyped.emplace_back(number, s);
        return owner(s);
    }
    uint64_t hash = HashName(channel);
    const ChannelTable* table = m_pChannels.load(std::memory_order_relaxed);
    // Publications read name, hash and the atomic types pointer, so only types and store may
    // change once a channel is in a table.
    auto* c = const_cast<Channel*>(table ? table->Find(channel, hash) : nullptr);
    if (!c) {
        auto fresh = std::make_unique<Channel>();
        fresh->name = std::string(channel);
        fresh->hash = hash;
        c = fresh.get();
        m_lChannelStore.push_back(std::move(fresh));
        auto next = std::make_unique<ChannelTable>();
        // Counts the channel just added: four channels fit in 8 positions, while a fifth needs 10
        // and so gets 16.
        size_t size = 8;
        while (size < m_lChannelStore.size() * 2) size *= 2;
        next->slots.assign(size, nullptr);
        for (auto& ch : m_lChannelStore) {
            size_t i = ch->hash & (size - 1);
            while (next->slots[i]) i = (i + 1) & (size - 1);
            next->slots[i] = ch.get();
        }
        m_pChannels.store(next.get(), std::memory_order_release);
        // Older tables are kept too, since a publication may have loaded one just before the swap
        // and looks it up without a lock.
        m_lChannelTables.push_back(std::move(next));
    }
    if (Subject* s = c->Find(number))
        return owner(s);
    Subject* s = make();
    auto types = std::make_unique<Channel::Types>();
    // The new type goes into a copy, because readers may be iterating over the published vector
    // and appending to it could move its elements.
    if (const Channel::Types* old = c->types.load(std::memory_order_relaxed))
        *types = *old;
    types->emplace_back(number, s);
    c->types.store(types.get(), std::memory_order_release);
    c->store.push_back(std::move(types));
    return owner(s);
}

std::shared_ptr<ISubscription<std::any>> Messenger::Subscribe(
    std::type_index type, std::function<void(const std::any&)> action) {
    // The slot carries the number of std::any while the subject has the run-time type, so for
    // other types a typed publication takes the Deliver path and the handler gets a boxed value.
    return SubscribeOn<std::any>(GetSubject(std::string_view{}, false, type), std::move(action));
}

std::shared_ptr<ISubscription<std::any>> Messenger::Subscribe(
    std::string_view channel, std::type_index type, std::function<void(const std::any&)> action) {
    return SubscribeOn<std::any>(GetSubject(channel, true, type), std::move(action));
}

void Messenger::PublishObject(std::type_index type, const std::any& message) {
    // With no subject for the type nothing happens, and a value of the wrong type is not reported
    // either.
    if (Subject* s = FindTyped(detail::TypeNumber(type)))
        s->PublishObject(message);
}

void Messenger::PublishObject(std::string_view channel, std::type_index type,
                              const std::any& message) {
    if (Subject* s = FindOnChannel(channel, detail::TypeNumber(type)))
        s->PublishObject(message);
}

size_t Messenger::SubscriptionCount(std::string_view channel, std::type_index type) {
    uint32_t number = detail::TypeNumber(type);
    Subject* s = channel.empty() ? FindTyped(number) : FindOnChannel(channel, number);
    return s ? s->Count() : 0;
}

}  // namespace game
