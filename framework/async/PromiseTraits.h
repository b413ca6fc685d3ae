#pragma once

// Maps a promise interface to the result that implements it and the consumer interface handed
// back, and finds the promise parameter of a job such as
// [](std::shared_ptr<IProgressPromise<float, int>> promise) { ... }.

#include <memory>
#include <type_traits>

#include "framework/async/ProgressResult.h"

namespace async::detail {

template <class P>
struct PromiseTraits;
template <>
struct PromiseTraits<IPromise<>> {
    using Result = AsyncResult<>;
    using Consumer = IAsyncResult<>;
};
template <class T>
struct PromiseTraits<IPromise<T>> {
    using Result = AsyncResult<T>;
    using Consumer = IAsyncResult<T>;
};
template <class P>
struct PromiseTraits<IProgressPromise<P>> {
    using Result = ProgressResult<P>;
    using Consumer = IProgressResult<P>;
};
template <class P, class T>
struct PromiseTraits<IProgressPromise<P, T>> {
    using Result = ProgressResult<P, T>;
    using Consumer = IProgressResult<P, T>;
};

template <class Sig>
struct SingleArg;
template <class C, class R, class A>
struct SingleArg<R (C::*)(A)> {
    using type = A;
};
template <class C, class R, class A>
struct SingleArg<R (C::*)(A) const> {
    using type = A;
};
template <class R, class A>
struct SingleArg<R (*)(A)> {
    using type = A;
};

template <class F, class = void>
struct CallArg : SingleArg<F> {};
template <class F>
struct CallArg<F, std::void_t<decltype(&F::operator())>> : SingleArg<decltype(&F::operator())> {};

template <class S>
struct SharedTarget;
template <class P>
struct SharedTarget<std::shared_ptr<P>> {
    using type = P;
};

// The promise interface a job takes as std::shared_ptr<P> (by value or const reference).
template <class F>
using PromiseOf = typename SharedTarget<
    std::remove_cvref_t<typename CallArg<std::remove_cvref_t<F>>::type>>::type;

}  // namespace async::detail
