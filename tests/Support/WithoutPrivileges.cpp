#include "Support/WithoutPrivileges.h"

#include "Support/Wait.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

/// The threads that have set theirs, by their ids, as the handler writes them.
std::array<std::atomic<pid_t>, 4096> changed;
std::atomic<std::size_t> changedCount = 0;

/// What the process had before. Only the effective set is cleared, so that each thread can take it back; and the
/// system's check of a path's access, which would take the permitted set as root's own, keeps to the effective one.
__user_cap_data_struct held[2]{};
int heldBits = 0;
std::atomic<bool> isInEffect = true;

pid_t ThisThread() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

void SetOwnCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct wanted[2]{held[0], held[1]};
    if (isInEffect) {
        syscall(SYS_capset, &header, wanted);
        prctl(PR_SET_SECUREBITS, heldBits);
        return;
    }
    wanted[0].effective = wanted[1].effective = 0;
    // Without the bit, the permitted set goes too, for good, as nothing else keeps the check to the effective one.
    if (prctl(PR_SET_SECUREBITS, heldBits | SECBIT_NO_SETUID_FIXUP) != 0)
        wanted[0].permitted = wanted[1].permitted = 0;
    syscall(SYS_capset, &header, wanted);
}

// As a signal's handler, on the thread that the signal was sent to: system calls and atomics alone.
void SetOnSignal(int) {
    SetOwnCapabilities();
    if (const std::size_t slot = changedCount.fetch_add(1); slot < changed.size())
        changed[slot] = ThisThread();
}

/// The other threads of the process, by their ids.
std::set<pid_t> OtherThreads() {
    std::set<pid_t> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        threads.insert(std::stoi(entry.path().filename().string()));
    threads.erase(ThisThread());
    return threads;
}

/// Gives every thread the effective capabilities that `isInEffect` says. False if a thread did not take them in time.
bool SetOnEveryThread() {
    SetOwnCapabilities();
    // Each thread can set only its own: each is sent a signal whose handler does so. One that a thread starts
    // meanwhile takes the capabilities of its starter, and is asked in its turn.
    const int signal = SIGRTMIN + 3;
    struct sigaction action{};
    struct sigaction previous{};
    action.sa_handler = SetOnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previous);
    changedCount = 0;
    std::set<pid_t> asked;
    const auto haveAllChanged = [&] {
        std::set<pid_t> waiting;
        for (const pid_t thread : OtherThreads())
            if (asked.contains(thread))
                waiting.insert(thread);
        for (std::size_t slot = 0; slot < std::min(changedCount.load(), changed.size()); ++slot)
            waiting.erase(changed[slot]);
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
        if (!WaitUntil(haveAllChanged))
            break;
    }
    sigaction(signal, &previous, nullptr);
    return haveAllChanged();
}

} // namespace

WithoutPrivileges::WithoutPrivileges() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    if (syscall(SYS_capget, &header, held) != 0)
        throw std::runtime_error("The capabilities cannot be read.");
    heldBits = std::max(0, prctl(PR_GET_SECUREBITS));
    isInEffect = false;
    if (!SetOnEveryThread())
        throw std::runtime_error("A thread did not drop its capabilities.");
}

WithoutPrivileges::~WithoutPrivileges() {
    isInEffect = true;
    if (!SetOnEveryThread())
        std::fputs("A thread did not take its capabilities back.\n", stderr);
}

} // namespace Vistaloom::Testing
