// How the system schedules a thread, as it says, for tests of the threads that must answer the user at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace Vistaloom::Testing {

struct Scheduling {
    int Policy = -1;
    int Nice = 0;
    /// For a thread of the normal kind: its slice, where the system gives each thread one of its own; else 0.
    std::chrono::nanoseconds Slice{};
    /// Whether the threads and processes that it starts are scheduled as usual, not as it is.
    bool StartsAsUsual = false;
    auto operator<=>(const Scheduling&) const = default;
    friend void PrintTo(const Scheduling& scheduling, std::ostream* out) {
        *out << "policy " << scheduling.Policy << ", nice " << scheduling.Nice << ", slice " << scheduling.Slice.count()
             << " ns" << (scheduling.StartsAsUsual ? ", starts others as usual" : "");
    }
};

/// Of thread `id`, or of the calling one.
inline Scheduling SchedulingOf(pid_t id = 0) {
    // The first fields of the system's record, which each of its versions gives.
    struct {
        std::uint32_t Size, Policy;
        std::uint64_t Flags;
        std::int32_t Nice;
        std::uint32_t Priority;
        std::uint64_t Runtime, Deadline, Period;
    } attributes{};
    if (syscall(SYS_sched_getattr, id, &attributes, sizeof attributes, 0) != 0)
        return {};
    return {static_cast<int>(attributes.Policy), attributes.Nice, std::chrono::nanoseconds(attributes.Runtime),
            (attributes.Flags & 0x01) != 0};
}

} // namespace Vistaloom::Testing
