#pragma once

// Blocking access to one result. Waits block on the result's own lock until a completion
// wakes them.

#include <any>
#include <chrono>
#include <type_traits>

#include "framework/async/IAsyncResult.h"

namespace async {

template <class TResult = void>
class AsyncResult;

namespace detail {
// The typed view of a stored value; an empty value reads as the type's default.
template <class T>
T CastResult(const std::any& value) {
    if (!value.has_value()) {
        if constexpr (std::is_default_constructible_v<T>) {
            return T{};
        } else {
            throw std::bad_any_cast();
        }
    }
    return std::any_cast<T>(value);
}
}  // namespace detail

template <class TResult = void>
class Synchronizable;

template <>
class Synchronizable<void> : public ISynchronizable<> {
public:
    explicit Synchronizable(AsyncResult<>& result) : m_oResult(result) {}
    bool WaitForDone() override;
    std::any WaitForResult(int millisecondsTimeout = 0) override;
    std::any WaitForResult(std::chrono::milliseconds timeout) override;

private:
    AsyncResult<>& m_oResult;
};

// The typed twin reads through the untyped one.
template <class TResult>
class Synchronizable : public ISynchronizable<TResult> {
public:
    explicit Synchronizable(ISynchronizable<>& untyped) : m_oUntyped(untyped) {}
    bool WaitForDone() override { return m_oUntyped.WaitForDone(); }
    TResult WaitForResult(int millisecondsTimeout = 0) override {
        return detail::CastResult<TResult>(m_oUntyped.WaitForResult(millisecondsTimeout));
    }
    TResult WaitForResult(std::chrono::milliseconds timeout) override {
        return detail::CastResult<TResult>(m_oUntyped.WaitForResult(timeout));
    }

private:
    ISynchronizable<>& m_oUntyped;
};

}  // namespace async
