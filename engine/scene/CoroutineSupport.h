#pragma once
// The coroutine types routines are built on. A standard library that predates C++20's <coroutine> (the
// browser build's) has the same types under <experimental/coroutine>, which the compiler then uses.
#if __has_include(<coroutine>)
#include <coroutine>
namespace ff::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace ff::coro
#else
#include <experimental/coroutine>
namespace ff::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace ff::coro
#endif
