// The decoding workers of this process, for tests that stop or kill one in the middle of its work.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

/// How much of its memory a process holds, in bytes.
inline std::size_t ResidentBytes(pid_t process) {
    std::size_t total = 0, resident = 0;
    std::ifstream("/proc/" + std::to_string(process) + "/statm") >> total >> resident;
    return resident * static_cast<std::size_t>(getpagesize());
}

} // namespace Vistaloom::Testing
