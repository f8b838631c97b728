// The picker's looks at the disk, queued by the device that holds each place: one look at a time on each device, so
// that a share that stops answering holds one thread and the other devices list on, and a look for a place that the
// picker has left is dropped before it starts. Any thread.
#pragma once

#include "Platform/Cancellation.h"
#include "Platform/Pool.h"
#include "Platform/Task.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

namespace Vistaloom {

class PickerLookups {
public:
    /// Runs `work` on a picker thread once the device that holds `place` has ended the looks queued there before it.
    /// Work whose token is cancelled before it starts never runs, and its task is cancelled. Captures by value, as
    /// RunOnPool's work does.
    template <typename Work, typename T = std::invoke_result_t<Work&>>
    static Task<T> Run(const std::filesystem::path& place, const CancellationToken& token, Work work) {
        auto state = std::make_shared<Detail::TaskState<T>>();
        Task<T> task(state);
        Add(
            place, token,
            [state, held = std::make_shared<Work>(std::move(work))]() mutable { Detail::RunAndSettle(state, held); },
            [state] { state->Cancel(); });
        return task;
    }

    /// Runs `work` as Run does and waits for it, up to `patience`; nothing if it has not ended by then, and it is then
    /// dropped if it has not started. For a thread of the picker's own that must not be held by one device.
    template <typename Work, typename T = std::invoke_result_t<Work&>>
    static std::optional<T> RunAndWait(const std::filesystem::path& place, std::chrono::milliseconds patience,
                                       Work work) {
        const BasicCancellationObject cancel;
        auto done = std::make_shared<Waited<T>>();
        Add(
            place, cancel.Token(),
            [done, work = std::move(work)]() mutable {
                std::optional<T> result;
                try {
                    result = work();
                } catch (...) {
                }
                done->Set(std::move(result));
            },
            [done] { done->Set({}); });
        std::optional<T> result = done->Wait(patience);
        cancel.Cancel();
        return result;
    }

    /// The mount point that holds `place`, as the system's table of mounts names it, which no disk is asked for: the
    /// key of its device. Links are not followed.
    static std::filesystem::path DeviceOf(const std::filesystem::path& place);

private:
    template <typename T>
    class Waited {
    public:
        void Set(std::optional<T> value) {
            const std::scoped_lock hold(lock);
            result = std::move(value);
            isSet = true;
            changed.notify_all();
        }
        std::optional<T> Wait(std::chrono::milliseconds patience) {
            std::unique_lock hold(lock);
            changed.wait_for(hold, patience, [this] { return isSet; });
            return std::move(result);
        }

    private:
        std::mutex lock;
        std::condition_variable changed;
        std::optional<T> result;
        bool isSet = false;
    };

    static void Add(const std::filesystem::path& place, CancellationToken token, std::function<void()> work,
                    std::function<void()> drop);
};

} // namespace Vistaloom
