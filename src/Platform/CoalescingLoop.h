// Runs a piece of work again and again until no new request has come, and never twice at once, so that any
// number of requests costs at most one more pass. A member of the class whose work it runs. Interface thread.
#pragma once

#include "Platform/Dispatcher.h"

namespace Vistaloom {

class CoalescingLoop : public TaskOwner {
public:
    /// `work` returns a Task<> or nothing. Each pass first yields at `priority`; with none, it starts inside the
    /// request.
    template <typename Work>
    CoalescingLoop(const Dispatcher& dispatcher, std::optional<Priority> priority, Work work)
        : TaskOwner(dispatcher), priority(priority), pass([work = std::move(work)]() -> Task<> {
              if constexpr (std::is_void_v<std::invoke_result_t<const Work&>>)
                  return work(), Task<>();
              else
                  return work();
          }) {}
    ~CoalescingLoop() { DropTasks(); }

    /// Completes, with its outcome, when a pass that began after this call has ended.
    Task<> Request();

    /// Whether a pass is running or waiting to.
    bool IsProcessing() const { return isProcessing; }
    /// Completes when the passes asked for so far, and those asked for meanwhile, have ended.
    Task<> WhenIdle() const { return loop; }

private:
    Task<> Loop();

    std::optional<Priority> priority;
    std::function<Task<>()> pass;
    std::optional<TaskCompletionSource<>> nextPass;
    Task<> loop;
    bool isProcessing = false;
};

} // namespace Vistaloom
