// The decoding workers of this process, for tests that stop or kill one in the middle of its work.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace Vistaloom::Testing {

/// This process's children, which are all decoding workers.
inline std::vector<pid_t> WorkerProcesses() {
    std::vector<pid_t> children;
    for (const std::filesystem::path& process : std::filesystem::directory_iterator("/proc")) {
        pid_t id = 0, parent = 0;
        std::string name, state;
        if (std::ifstream(process / "stat") >> id >> name >> state >> parent && parent == getpid())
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
