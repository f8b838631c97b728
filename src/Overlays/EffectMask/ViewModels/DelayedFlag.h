// A flag that follows a condition on, but only once the condition has held for a while, and off at once: a busy
// indicator that never flickers for work that ends quickly. Interface thread.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace Vistaloom {

class DelayedFlag : public QObject {
    Q_OBJECT

public:
    explicit DelayedFlag(std::chrono::milliseconds delay, QObject* parent = nullptr);

    /// Whether the condition holds now; the flag follows after the delay.
    void SetCondition(bool holds);
    bool Condition() const { return condition; }
    bool Value() const { return value; }

Q_SIGNALS:
    void ValueChanged(bool value);

private:
    void SetValue(bool newValue);

    QTimer timer;
    bool condition = false, value = false;
};

} // namespace Vistaloom
