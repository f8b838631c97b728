#include "Platform/Pool.h"

#include "Platform/ThreadQueue.h"

#include <algorithm>
#include <thread>

namespace Vistaloom {

namespace {

ThreadQueue& Pool() {
    // The pool has more threads than cores, since its work often blocks.
    static auto& pool = *new ThreadQueue("pool", std::max(16u, 3 * std::thread::hardware_concurrency()));
    return pool;
}

} // namespace

void Detail::QueueOnPool(std::function<void()> work) {
    Pool().Add(std::move(work));
}

bool WaitForPool(std::chrono::milliseconds limit) {
    return Pool().WaitUntilIdle(limit);
}

} // namespace Vistaloom
