/*
 * Gives every Object a slot and a generation for its lifetime, so that a Handle can be checked
 * later without touching the object. The constructor takes a freed slot or a new one and publishes
 * the pointer; the destructor clears it, raises the generation and returns the slot. Both run
 * under the registry mutex, while Resolve reads only atomics and takes no lock.
 */
#include "engine/core/Object.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// Slots live in fixed chunks that never move, so Resolve can read them without a lock while
// another thread allocates.
constexpr uint32_t kChunkBits = 12;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kMaxChunks = 4096;

struct Slot {
    std::atomic<Object*> object{nullptr};
    std::atomic<uint32_t> generation{1};
};

struct Registry {
    std::mutex mutex;
    std::unique_ptr<Slot[]> chunks[kMaxChunks];
    std::atomic<uint32_t> chunkCount{0};
    uint32_t next = 1;
    std::vector<uint32_t> free;
    std::atomic<size_t> live{0};

    // Splits an index into chunk and offset: 4097 is chunk 1, slot 1. The acquire load pairs with
    // the release store in the constructor, so the pointer of a counted chunk is visible here.
    Slot* At(uint32_t index) {
        uint32_t c = index >> kChunkBits;
        if (c >= chunkCount.load(std::memory_order_acquire))
            return nullptr;
        return &chunks[c][index & (kChunkSize - 1)];
    }
};

Registry& Reg() {
    static Registry* r = new Registry();  // never destroyed: objects may outlive static teardown
    return *r;
}

}  // namespace

Object::Object() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = r.next++;
        uint32_t c = index >> kChunkBits;
        if (c >= r.chunkCount.load(std::memory_order_relaxed)) {
            r.chunks[c] = std::make_unique<Slot[]>(kChunkSize);
            r.chunkCount.store(c + 1, std::memory_order_release);
        }
    }
    Slot* s = r.At(index);
    s->object.store(this, std::memory_order_release);
    m_oHandle = {index, s->generation.load(std::memory_order_relaxed)};
    r.live.fetch_add(1, std::memory_order_relaxed);
}

// Runs after the derived destructors, so the handle still resolves while they execute.
Object::~Object() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    Slot* s = r.At(m_oHandle.index);
    s->object.store(nullptr, std::memory_order_release);
    // Outstanding handles stop matching here: {7, 1} fails once slot 7 is at generation 2, and the
    // next object there gets {7, 2}.
    s->generation.fetch_add(1, std::memory_order_acq_rel);
    r.free.push_back(m_oHandle.index);
    r.live.fetch_sub(1, std::memory_order_relaxed);
}

Object* Object::Resolve(Handle h) {
    if (h.index == 0)
        return nullptr;
    Slot* s = Reg().At(h.index);
    if (!s)
        return nullptr;
    if (s->generation.load(std::memory_order_acquire) != h.generation)
        return nullptr;
    return s->object.load(std::memory_order_acquire);
}

size_t Object::LiveCount() {
    return Reg().live.load(std::memory_order_relaxed);
}

}  // namespace engine
