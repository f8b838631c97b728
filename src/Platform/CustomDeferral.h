// Holding something back for as long as anybody asks: an event's raiser, a refresh, key presses, the cursor.
// A deferral may outlive its source. Any thread.
#pragma once

#include "Platform/Task.h"

namespace Vistaloom {

/// Runs an action once, when it is disposed of or destroyed.
class [[nodiscard]] CustomDeferral {
public:
    CustomDeferral() = default;
    explicit CustomDeferral(std::function<void()> onComplete) : onComplete(std::move(onComplete)) {}
    CustomDeferral(CustomDeferral&& other) noexcept : onComplete(std::exchange(other.onComplete, nullptr)) {}
    CustomDeferral& operator=(CustomDeferral other) noexcept {
        onComplete.swap(other.onComplete);
        return *this;
    }
    ~CustomDeferral() { Dispose(); }

    void Dispose() noexcept;
    /// Whether it still holds.
    explicit operator bool() const { return bool(onComplete); }

private:
    std::function<void()> onComplete;
};

/// Counts the deferrals that it has handed out.
class CustomDeferralSource {
public:
    /// `isDeferredChanged` is called when the first deferral is taken and when the last one ends, on the thread
    /// that does so, and never once the source has gone.
    explicit CustomDeferralSource(std::function<void()> isDeferredChanged = {});
    ~CustomDeferralSource();
    CustomDeferralSource(const CustomDeferralSource&) = delete;
    CustomDeferralSource& operator=(const CustomDeferralSource&) = delete;

    CustomDeferral GetDeferral();
    bool IsDeferred() const;
    /// Completes when no deferral is outstanding.
    Task<> WaitForCompletion();

private:
    struct State;
    std::shared_ptr<State> state;
};

} // namespace Vistaloom
