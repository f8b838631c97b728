/*
 * Debounces the on edge only: SetCondition starts or stops a single-shot timer, and both the
 * timeout and the off path end in SetValue.
 */
#include "Overlays/EffectMask/ViewModels/DelayedFlag.h"

namespace Vistaloom {

DelayedFlag::DelayedFlag(std::chrono::milliseconds delay, QObject* parent) : QObject(parent) {
    timer.setSingleShot(true);
    timer.setInterval(delay);
    connect(&timer, &QTimer::timeout, this, [this] { SetValue(condition); });
}

void DelayedFlag::SetCondition(bool holds) {
    // A repeated true leaves the running timer alone, so the delay counts from the first one.
    if (std::exchange(condition, holds) == holds)
        return;
    if (holds) {
        timer.start();
    } else {
        timer.stop();
        SetValue(false);
    }
}

void DelayedFlag::SetValue(bool newValue) {
    if (std::exchange(value, newValue) != newValue)
        Q_EMIT ValueChanged(newValue);
}

} // namespace Vistaloom
