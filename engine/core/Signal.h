#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

// A list of listeners (a button's onClick, a slider's onValueChanged). Listeners may be added
// or removed while the signal is being invoked: removed ones are not called again, added ones
// only from the next invocation. A listener that throws is logged; the others still run.
template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;
    using Id = int;

    Id AddListener(Listener fn) {
        Id id = m_iNext++;
        m_lListeners.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    void RemoveListener(Id id) {
        std::erase_if(m_lListeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { m_lListeners.clear(); }
    size_t listenerCount() const { return m_lListeners.size(); }

    void Invoke(Args... args) {
        auto snapshot = m_lListeners;
        for (auto& e : snapshot) {
            bool still = false;
            for (auto& live : m_lListeners)
                if (live.id == e.id)
                    still = true;
            if (!still || !*e.fn)
                continue;
            try {
                (*e.fn)(args...);
            } catch (const std::exception& ex) {
                log::Error("A listener failed: {}", ex.what());
            } catch (...) {
                log::Error("A listener failed with an unknown exception");
            }
        }
    }

private:
    struct Entry {
        Id id;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> m_lListeners;
    Id m_iNext = 1;
};

}  // namespace engine
