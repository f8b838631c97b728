#include "Platform/CoalescingLoop.h"

namespace Vistaloom {

Task<> CoalescingLoop::Request() {
    if (!nextPass)
        nextPass.emplace();
    auto requested = nextPass->GetTask();
    if (!isProcessing)
        Loop();
    return requested;
}

Task<> CoalescingLoop::Loop() {
    // The work may destroy this object; every call of it is followed by a co_await, which then ends the loop.
    const TaskCompletionSource<> ended;
    loop = ended.GetTask();
    isProcessing = true;
    while (nextPass) {
        co_await (priority ? Yield(*priority) : Task<>());
        const auto outcome = *std::exchange(nextPass, std::nullopt);
        try {
            co_await pass();
            outcome.SetResult();
        } catch (...) {
            outcome.SetException(std::current_exception());
        }
    }
    isProcessing = false;
    ended.SetResult();
}

} // namespace Vistaloom
