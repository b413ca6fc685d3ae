/*
 * Pulls one element at a time from a source enumerator and converts it as it is reached. MoveNext
 * advances the source and stores the converted value, which Current returns by reference until the
 * next step overwrites it. Disposing resets and releases the source, after which MoveNext returns
 * false.
 */
#pragma once

#include <functional>
#include <memory>

#include "framework/async/Exceptions.h"
#include "framework/async/IEnumerator.h"

namespace async::utils {

// The elements of a source passed through a converter, lazily.
template <class TInput, class TOutput>
class TransformEnumerator : public IEnumerator<TOutput> {
public:
    TransformEnumerator(std::shared_ptr<IEnumerator<TInput>> enumerator,
                        std::function<TOutput(const TInput&)> converter)
        : m_pEnumerator(std::move(enumerator)), m_fConverter(std::move(converter)) {
        if (!m_pEnumerator)
            throw ArgumentNullException("enumerator");
        if (!m_fConverter)
            throw ArgumentNullException("converter");
    }
    ~TransformEnumerator() override { Dispose(); }

    bool MoveNext() override {
        if (!m_pEnumerator || !m_pEnumerator->MoveNext())
            return false;
        // Converted once per step, so repeated Current calls do not run the converter again.
        m_oCurrent = m_fConverter(m_pEnumerator->Current());
        return true;
    }
    const TOutput& Current() const override { return m_oCurrent; }
    void Reset() override {
        if (m_pEnumerator)
            m_pEnumerator->Reset();
    }
    void Dispose() override {
        // The destructor calls this too, so after an explicit Dispose the second call must do
        // nothing.
        if (m_bDisposedValue)
            return;
        m_bDisposedValue = true;
        if (m_pEnumerator)
            m_pEnumerator->Reset();
        m_pEnumerator.reset();
        m_fConverter = nullptr;
    }

private:
    std::shared_ptr<IEnumerator<TInput>> m_pEnumerator;
    std::function<TOutput(const TInput&)> m_fConverter;
    TOutput m_oCurrent{};
    bool m_bDisposedValue = false;
};

}  // namespace async::utils
