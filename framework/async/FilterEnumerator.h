/*
 * Wraps a shared source and pulls from it only when MoveNext is called, skipping items until one
 * satisfies the predicate.
 */
#pragma once

#include <functional>
#include <memory>

#include "framework/async/Exceptions.h"
#include "framework/async/IEnumerator.h"

namespace async::utils {

// The elements of a source that satisfy a predicate, found lazily.
template <class T>
class FilterEnumerator : public IEnumerator<T> {
public:
    FilterEnumerator(std::shared_ptr<IEnumerator<T>> enumerator,
                     std::function<bool(const T&)> match)
        : m_pEnumerator(std::move(enumerator)), m_fMatch(std::move(match)) {
        if (!m_pEnumerator)
            throw ArgumentNullException("enumerator");
        if (!m_fMatch)
            throw ArgumentNullException("match");
    }
    ~FilterEnumerator() override { Dispose(); }

    bool MoveNext() override {
        // After Dispose the source is gone, so iteration simply reports its end.
        if (!m_pEnumerator)
            return false;
        while (m_pEnumerator->MoveNext()) {
            const T& item = m_pEnumerator->Current();
            if (m_fMatch(item)) {
                // Copied, so Current() does not depend on the source's storage. With source 1, 2,
                // 3, 4 and an even test, MoveNext yields 2, then 4, then returns false while
                // Current() still gives 4.
                m_oCurrent = item;
                return true;
            }
        }
        return false;
    }
    const T& Current() const override { return m_oCurrent; }
    void Reset() override {
        if (m_pEnumerator)
            m_pEnumerator->Reset();
    }
    void Dispose() override {
        // Lets an explicit Dispose be followed by the destructor's call.
        if (m_bDisposedValue)
            return;
        m_bDisposedValue = true;
        if (m_pEnumerator)
            m_pEnumerator->Reset();
        m_pEnumerator.reset();
        m_fMatch = nullptr;
    }

private:
    std::shared_ptr<IEnumerator<T>> m_pEnumerator;
    std::function<bool(const T&)> m_fMatch;
    T m_oCurrent{};
    bool m_bDisposedValue = false;
};

}  // namespace async::utils
