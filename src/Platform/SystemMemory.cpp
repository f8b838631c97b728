#include "Platform/SystemMemory.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include <malloc.h>
#include <unistd.h>

namespace Vistaloom::SystemMemory {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t Unlimited = std::numeric_limits<std::uint64_t>::max();

std::uint64_t MachineMemory(const fs::path& root) {
    std::ifstream info(root / "proc/meminfo");
    std::uint64_t kibibytes = 0;
    for (std::string word; info >> word;)
        if (word == "MemTotal:" && info >> kibibytes)
            return kibibytes * 1024;
    return Unlimited;
}

/// A group is bound by its own limit and by those of the groups above it.
std::uint64_t GroupLimit(const fs::path& hierarchy, fs::path group, const char* fileName) {
    std::uint64_t limit = Unlimited;
    for (;; group = group.parent_path()) {
        // Without a limit the file says "max".
        if (std::uint64_t bytes = 0; std::ifstream(hierarchy / group / fileName) >> bytes)
            limit = std::min(limit, bytes);
        if (!group.has_relative_path())
            return limit;
    }
}

} // namespace

std::uint64_t Limit() {
    static const std::uint64_t limit = ReadLimit("/");
    return limit;
}

std::uint64_t ReadLimit(const fs::path& root) {
    std::uint64_t limit = MachineMemory(root);
    std::ifstream groups(root / "proc/self/cgroup");
    for (std::string line; std::getline(groups, line);) {
        // "0::/group" in the unified hierarchy, "4:memory:/group" in the older one.
        const std::size_t separator = line.find(":/");
        if (separator == std::string::npos)
            continue;
        const fs::path group = line.substr(separator + 2);
        if (line.starts_with("0::"))
            limit = std::min(limit, GroupLimit(root / "sys/fs/cgroup", group, "memory.max"));
        else if (line.find("memory") < separator)
            limit = std::min(limit, GroupLimit(root / "sys/fs/cgroup/memory", group, "memory.limit_in_bytes"));
    }
    return limit;
}

std::uint64_t Usage() {
    std::uint64_t total = 0;
    std::uint64_t resident = 0;
    std::uint64_t mapped = 0;
    std::ifstream("/proc/self/statm") >> total >> resident >> mapped;
    return (resident - std::min(mapped, resident)) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

void ReleaseFreed() {
    malloc_trim(0);
}

} // namespace Vistaloom::SystemMemory
