#include "Platform/SystemMemory.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>

#include <malloc.h>
#include <unistd.h>

namespace Vistaloom::SystemMemory {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t Unlimited = std::numeric_limits<std::uint64_t>::max();

std::uint64_t MachineMemory(const fs::path& root, std::string_view key) {
    std::ifstream info(root / "proc/meminfo");
    std::uint64_t kibibytes = 0;
    for (std::string word; info >> word;)
        if (word == key && info >> kibibytes)
            return kibibytes * 1024;
    return Unlimited;
}

/// A group is bound by its own limit and by those of the groups above it. With `usageName`, by what each has left.
std::uint64_t GroupLimit(const fs::path& hierarchy, fs::path group, const char* fileName,
                         const char* usageName = nullptr) {
    std::uint64_t limit = Unlimited;
    for (;; group = group.parent_path()) {
        // Without a limit the file says "max".
        if (std::uint64_t bytes = 0; std::ifstream(hierarchy / group / fileName) >> bytes) {
            std::uint64_t used = 0;
            if (usageName != nullptr && !(std::ifstream(hierarchy / group / usageName) >> used))
                used = 0;
            limit = std::min(limit, bytes - std::min(used, bytes));
        }
        if (!group.has_relative_path())
            return limit;
    }
}

/// The tightest of the machine's figure under `meminfoKey` and the limits of this process's groups.
std::uint64_t ReadBound(const fs::path& root, std::string_view meminfoKey, bool leftOnly) {
    std::uint64_t limit = MachineMemory(root, meminfoKey);
    std::ifstream groups(root / "proc/self/cgroup");
    for (std::string line; std::getline(groups, line);) {
        // "0::/group" in the unified hierarchy, "4:memory:/group" in the older one.
        const std::size_t separator = line.find(":/");
        if (separator == std::string::npos)
            continue;
        const fs::path group = line.substr(separator + 2);
        if (line.starts_with("0::"))
            limit = std::min(
                limit, GroupLimit(root / "sys/fs/cgroup", group, "memory.max", leftOnly ? "memory.current" : nullptr));
        else if (line.find("memory") < separator)
            limit = std::min(limit, GroupLimit(root / "sys/fs/cgroup/memory", group, "memory.limit_in_bytes",
                                               leftOnly ? "memory.usage_in_bytes" : nullptr));
    }
    return limit;
}

} // namespace

std::uint64_t Limit() {
    static const std::uint64_t limit = ReadLimit("/");
    return limit;
}

std::uint64_t ReadLimit(const fs::path& root) {
    return ReadBound(root, "MemTotal:", false);
}

std::uint64_t Available() {
    return ReadAvailable("/");
}

std::uint64_t ReadAvailable(const fs::path& root) {
    return ReadBound(root, "MemAvailable:", true);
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
