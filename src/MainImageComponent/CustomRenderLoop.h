// A thread that draws when it is asked to and otherwise sleeps. Requests that come while it draws add up to one more
// frame. It starts at the first request, and ends with the object, which waits for the frame in hand.
#pragma once

#include <condition_variable>
#include <functional>
#include <thread>

namespace Vistaloom {

class CustomRenderLoop {
public:
    /// `render` runs on the loop's thread; what it throws goes to the error log.
    explicit CustomRenderLoop(std::function<void()> render) : render(std::move(render)) {}

    /// Any thread.
    void Invalidate();

private:
    void Run(const std::stop_token& stop);

    std::function<void()> render;
    std::mutex mutex;
    std::condition_variable_any invalidated;
    bool isInvalid = false;
    std::jthread thread;
};

} // namespace Vistaloom
