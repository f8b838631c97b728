#include "Platform/Pool.h"

#include "Platform/SystemCores.h"
#include "Platform/ThreadQueue.h"

#include <algorithm>

namespace Vistaloom {

namespace {

ThreadQueue& Pool() {
    // The pool has more threads than cores, since its work often blocks.
    static auto& pool = *new ThreadQueue("pool", std::max(16U, 3 * SystemCores::Usable()));
    return pool;
}

} // namespace

void Detail::QueueOnPool(std::function<void()> work) {
    Pool().Add(std::move(work));
}

void Detail::QueueFirstOnPool(std::function<void()> work) {
    Pool().Add(std::move(work), true);
}

bool WaitForPool(std::chrono::milliseconds limit) {
    return Pool().WaitUntilIdle(limit);
}

} // namespace Vistaloom
