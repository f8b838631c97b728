// What the system says of this process's threads: how often one has gone to sleep, and how it sleeps now. For tests of
// a thread that is to wait rather than look again and again, and of one that is to go on trying.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/syscall.h>
#include <sys/types.h>

namespace Vistaloom::Testing {

/// The thread of this process that has `name`; 0 without one.
inline pid_t ThreadNamed(const std::string& name) {
    std::error_code error;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string comm;
        if (std::getline(std::ifstream(thread.path() / "comm"), comm) && comm == name)
            return static_cast<pid_t>(std::stol(thread.path().filename()));
    }
    return 0;
}

/// How often thread `id` of this process has gone to sleep; -1 without such a thread.
inline long long SleepsOf(pid_t id) {
    std::ifstream status("/proc/self/task/" + std::to_string(id) + "/status");
    for (std::string word; status >> word;)
        if (word == "voluntary_ctxt_switches:" && status >> word)
            return std::stoll(word);
    return -1;
}

enum class Sleep {
    /// It runs, or waits in another call, or there is no such thread.
    None,
    /// On a lock or a condition until a deadline, or for a time.
    UntilADeadline,
    /// On a lock or a condition, for as long as nobody wakes it.
    WithoutEnd,
};

/// How thread `id` of this process sleeps, as the system call that it sleeps in says.
inline Sleep SleepOf(pid_t id) {
    // The call's number and its arguments, or "running". A futex call's fourth argument is its deadline.
    std::ifstream call("/proc/self/task/" + std::to_string(id) + "/syscall");
    long number = -1;
    std::string address, operation, value, deadline;
    if (!(call >> number >> address >> operation >> value >> deadline))
        return Sleep::None;
    if (number == SYS_futex)
        return deadline == "0x0" ? Sleep::WithoutEnd : Sleep::UntilADeadline;
    return number == SYS_clock_nanosleep || number == SYS_nanosleep ? Sleep::UntilADeadline : Sleep::None;
}

} // namespace Vistaloom::Testing
