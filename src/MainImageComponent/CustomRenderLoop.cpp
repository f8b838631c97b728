/*
 * Runs render on a thread of its own, which isInvalid wakes: Invalidate sets it under the mutex,
 * and Run clears it and draws.
 */
#include "MainImageComponent/CustomRenderLoop.h"

#include "Platform/JobThreads.h"
#include "Platform/UnhandledException.h"

#include <pthread.h>

namespace Vistaloom {

void CustomRenderLoop::Invalidate() {
    const std::scoped_lock lock(mutex);
    isInvalid = true;
    if (!thread.joinable())
        thread = std::jthread([this](const std::stop_token& stop) { Run(stop); });
    invalidated.notify_one();
}

void CustomRenderLoop::Run(const std::stop_token& stop) {
    pthread_setname_np(pthread_self(), "render");
    JobThreads::PreemptOnWaking();
    std::unique_lock lock(mutex);
    while (invalidated.wait(lock, stop, [this] { return isInvalid; }) && !stop.stop_requested()) {
        // Cleared before drawing, so that a request during the frame is not lost. The mutex is
        // free meanwhile, so Invalidate need not wait for the frame.
        isInvalid = false;
        lock.unlock();
        RunGuarded(render);
        lock.lock();
    }
}

} // namespace Vistaloom
