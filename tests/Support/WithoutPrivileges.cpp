#include "Support/WithoutPrivileges.h"

#include "Support/Wait.h"

#include <array>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

/// The threads that have dropped theirs, by their ids, as the handler writes them.
std::array<std::atomic<pid_t>, 4096> dropped;
std::atomic<std::size_t> droppedCount = 0;

pid_t ThisThread() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

void DropOwnCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[2]{};
    syscall(SYS_capset, &header, none);
}

// As a signal's handler, on the thread that the signal was sent to: system calls and atomics alone.
void DropOnSignal(int) {
    DropOwnCapabilities();
    if (const std::size_t slot = droppedCount.fetch_add(1); slot < dropped.size())
        dropped[slot] = ThisThread();
}

/// The other threads of the process, by their ids.
std::set<pid_t> OtherThreads() {
    std::set<pid_t> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        threads.insert(std::stoi(entry.path().filename().string()));
    threads.erase(ThisThread());
    return threads;
}

} // namespace

WithoutPrivileges::WithoutPrivileges() {
    DropOwnCapabilities();
    // Each thread can drop only its own: each is sent a signal whose handler does so. One that a thread starts
    // meanwhile takes the capabilities of its starter, and is asked in its turn.
    const int signal = SIGRTMIN + 3;
    struct sigaction action{};
    struct sigaction previous{};
    action.sa_handler = DropOnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previous);
    droppedCount = 0;
    std::set<pid_t> asked;
    const auto haveAllDropped = [&] {
        std::set<pid_t> waiting;
        for (const pid_t thread : OtherThreads())
            if (asked.contains(thread))
                waiting.insert(thread);
        for (std::size_t slot = 0; slot < std::min(droppedCount.load(), dropped.size()); ++slot)
            waiting.erase(dropped[slot]);
        return waiting.empty();
    };
    for (bool anyNew = true; anyNew;) {
        anyNew = false;
        for (const pid_t thread : OtherThreads())
            if (!asked.contains(thread) && syscall(SYS_tgkill, getpid(), thread, signal) == 0) {
                asked.insert(thread);
                anyNew = true;
            }
        // A thread that ends first is no longer waited for.
        if (!WaitUntil(haveAllDropped))
            throw std::runtime_error("A thread did not drop its capabilities.");
    }
    sigaction(signal, &previous, nullptr);
}

} // namespace Vistaloom::Testing
