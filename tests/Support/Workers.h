// The decoding workers of this process, for tests that stop or kill one in the middle of its work.
#pragma once

#include "Support/Wait.h"

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace Vistaloom::Testing {

/// The decoding workers among this process's children.
inline std::vector<pid_t> WorkerProcesses() {
    std::vector<pid_t> children;
    for (const std::filesystem::path& process : std::filesystem::directory_iterator("/proc")) {
        pid_t id = 0, parent = 0;
        std::string name, state;
        // A child that has not yet become the worker is still a copy of this process, holding its descriptors.
        if (std::ifstream(process / "stat") >> id >> name >> state >> parent && parent == getpid() &&
            name == "(vistaloom-codec)")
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

/// How much of its memory a process holds, in bytes.
inline std::size_t ResidentBytes(pid_t process) {
    std::size_t total = 0, resident = 0;
    std::ifstream("/proc/" + std::to_string(process) + "/statm") >> total >> resident;
    return resident * static_cast<std::size_t>(getpagesize());
}

} // namespace Vistaloom::Testing
