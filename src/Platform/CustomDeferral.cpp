/*
 * Counts outstanding deferrals and reports only the changes between none and some. GetDeferral
 * adds one, and disposing of what it returns takes one away; both go through State::Change, which
 * tells the callback and then completes the waiters' task.
 */
#include "Platform/CustomDeferral.h"

#include "Platform/UnhandledException.h"

namespace Vistaloom {

void CustomDeferral::Dispose() noexcept {
    // Emptied before the action runs, so a second Dispose, even from inside it, does nothing.
    if (onComplete)
        RunGuarded(std::exchange(onComplete, nullptr));
}

struct CustomDeferralSource::State {
    std::mutex Mutex;
    std::function<void()> IsDeferredChanged;
    std::optional<TaskCompletionSource<>> PeriodEnd;
    int Count = 0;

    void Change(int by) {
        std::unique_lock lock(Mutex);
        const bool wasDeferred = Count > 0;
        Count += by;
        // Going from 0 to 1 or from 1 to 0 passes; 1 to 2 stops here.
        if (wasDeferred == (Count > 0))
            return;
        // Both are taken out under the lock but used after it, so the callback may itself call the
        // source.
        const auto ended = std::exchange(PeriodEnd, std::nullopt);
        const auto changed = IsDeferredChanged;
        lock.unlock();

        if (changed)
            RunGuarded(changed);
        if (ended)
            ended->SetResult();
    }
};

CustomDeferralSource::CustomDeferralSource(std::function<void()> isDeferredChanged) : state(std::make_shared<State>()) {
    state->IsDeferredChanged = std::move(isDeferredChanged);
}

CustomDeferralSource::~CustomDeferralSource() {
    const std::scoped_lock lock(state->Mutex);
    // Deferrals still out keep counting and can still complete waiters.
    state->IsDeferredChanged = nullptr;
}

CustomDeferral CustomDeferralSource::GetDeferral() {
    const auto shared = state;
    shared->Change(+1);
    return CustomDeferral([shared] { shared->Change(-1); });
}

bool CustomDeferralSource::IsDeferred() const {
    const std::scoped_lock lock(state->Mutex);
    return state->Count > 0;
}

Task<> CustomDeferralSource::WaitForCompletion() {
    const std::scoped_lock lock(state->Mutex);
    if (state->Count == 0)
        return {};
    if (!state->PeriodEnd)
        state->PeriodEnd.emplace();
    return state->PeriodEnd->GetTask();
}

} // namespace Vistaloom
