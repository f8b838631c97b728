// Quick work on the pool is now and then complete before it is awaited, and the coroutine then runs on inside the call
// that started it. One that goes on to raise signals awaits `NeverAtOnce(task)`, and so always does that from the
// event loop. Interface thread.
#pragma once

#include "Platform/Dispatcher.h"

namespace Vistaloom {

template <typename T>
Task<T> NeverAtOnce(Task<T> task) {
    // Unconditionally: the task may complete between a look at it and the wait for it.
    co_await Yield();
    co_return co_await std::move(task);
}

} // namespace Vistaloom
