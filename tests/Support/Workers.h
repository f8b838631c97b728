// The decoding workers of this process, for tests that stop or kill one in the middle of its work.
#pragma once

#include "Support/Wait.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Vistaloom::Testing {

/// The decoding workers among this process's children. A child that has not yet become the worker is still a copy of
/// this process, holding its descriptors, and is not one of them.
inline std::vector<pid_t> WorkerProcesses() {
    const auto isWorker = [](const std::filesystem::path& process) {
        std::string name;
        std::getline(std::ifstream(process / "comm"), name);
        return name == "vistaloom-codec";
    };
    std::vector<pid_t> children;
    // The kernel lists each thread's children: a look at them is quick enough to catch a worker as it starts, where
    // one through every process of a busy machine would miss it.
    bool isListed = false;
    std::error_code error;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream list(thread.path() / "children");
        isListed = isListed || list.is_open();
        for (pid_t id = 0; list >> id;)
            if (isWorker("/proc/" + std::to_string(id)))
                children.push_back(id);
    }
    if (isListed)
        return children;
    for (const std::filesystem::path& process : std::filesystem::directory_iterator("/proc")) {
        pid_t id = 0, parent = 0;
        std::string name, state;
        if (std::ifstream(process / "stat") >> id >> name >> state >> parent && parent == getpid() && isWorker(process))
            children.push_back(id);
    }
    return children;
}

/// Kills every worker of this process; whether each has been reaped in time.
[[nodiscard]] inline bool StopEveryWorker() {
    for (const pid_t process : WorkerProcesses())
        kill(process, SIGKILL);
    return WaitUntil([] { return WorkerProcesses().empty(); });
}

/// Stops every decoding worker of this process as it appears, before it can begin the request that it was started for,
/// until it goes: then it kills them all, so that their requests fail or go to workers started afresh. The workers that
/// are warm already are stopped by the time it is made, before a request can reach them.
class FrozenWorkers {
public:
    FrozenWorkers() : thread([this] { Freeze(); }) { hasLooked.wait(false); }
    ~FrozenWorkers() {
        isDone = true;
        thread.join();
        for (const pid_t worker : frozen)
            kill(worker, SIGKILL);
    }
    FrozenWorkers(const FrozenWorkers&) = delete;
    FrozenWorkers& operator=(const FrozenWorkers&) = delete;

private:
    void Freeze() {
        while (!isDone) {
            for (const pid_t worker : WorkerProcesses())
                if (frozen.insert(worker).second)
                    kill(worker, SIGSTOP);
            if (!hasLooked.exchange(true))
                hasLooked.notify_all();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::atomic<bool> isDone = false;
    std::atomic<bool> hasLooked = false;
    std::set<pid_t> frozen;
    std::thread thread;
};

/// Whether this kernel can answer a worker's system calls in place of running them, as its confinement asks.
inline bool KernelFiltersCalls() {
    std::string actions;
    std::getline(std::ifstream("/proc/sys/kernel/seccomp/actions_avail"), actions);
    return actions.find("errno") != std::string::npos;
}

/// The cores that a thread of any process may run on.
inline cpu_set_t CoresOf(pid_t thread) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(thread, sizeof cores, &cores);
    return cores;
}

/// A process's nice value and scheduling policy, without whether the threads that it starts take the policy too: the
/// interface thread's do not.
inline std::pair<int, int> PriorityOf(pid_t process) {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(process));
    return {errno == 0 ? nice : -100, sched_getscheduler(process) & ~SCHED_RESET_ON_FORK};
}

/// How much of its memory a process holds, in bytes.
inline std::size_t ResidentBytes(pid_t process) {
    std::size_t total = 0, resident = 0;
    std::ifstream("/proc/" + std::to_string(process) + "/statm") >> total >> resident;
    return resident * static_cast<std::size_t>(getpagesize());
}

} // namespace Vistaloom::Testing
