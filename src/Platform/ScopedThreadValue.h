// A value of the thread's own, such as whether its work is a job's or the way its decodes are made, set for as long as
// the object lives. Any thread.
#pragma once

#include <utility>

namespace Vistaloom {

/// Sets `slot`, a thread_local, to `value`, and gives it back the value before when it goes.
template <class T>
class ScopedThreadValue {
public:
    ScopedThreadValue(T& slot, T value) : slot(slot), before(std::exchange(slot, std::move(value))) {}
    ~ScopedThreadValue() { slot = std::move(before); }
    ScopedThreadValue(const ScopedThreadValue&) = delete;
    ScopedThreadValue& operator=(const ScopedThreadValue&) = delete;

private:
    T& slot;
    T before;
};

} // namespace Vistaloom
