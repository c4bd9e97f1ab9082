// The coroutine library types that timed routines are built on, in one namespace whichever
// standard library supplies them: <coroutine>, or <experimental/coroutine> where the library
// is older than its compiler's C++20 (libc++ 13).
#pragma once

#if __has_include(<version>)
#include <version>
#endif
#if __has_include(<coroutine>)
#include <coroutine>
#endif

#if defined(__cpp_lib_coroutine)
namespace engine::coro {
using std::coroutine_handle;
using std::coroutine_traits;
using std::noop_coroutine;
using std::noop_coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
// Clang finds the experimental traits itself and warns at every co_await; they are all there is here.
#if defined(__has_warning)
#if __has_warning("-Wdeprecated-experimental-coroutine")
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#endif
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#else
#error "no coroutine library: neither <coroutine> nor <experimental/coroutine>"
#endif
