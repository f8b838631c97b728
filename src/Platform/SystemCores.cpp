#include "Platform/SystemCores.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include <sched.h>

namespace Vistaloom::SystemCores {
namespace {

namespace fs = std::filesystem;

constexpr unsigned Unlimited = std::numeric_limits<unsigned>::max();

unsigned AffinityCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return Unlimited;
    return static_cast<unsigned>(CPU_COUNT(&set));
}

/// "quota period" in microseconds, or "max period" without a quota; rounded up, so that 1.5 cores use two.
unsigned QuotaCores(const fs::path& file) {
    std::ifstream in(file);
    std::string quota;
    double period = 0;
    if (!(in >> quota >> period) || quota == "max" || period <= 0)
        return Unlimited;
    try {
        const double cores = std::ceil(std::stod(quota) / period);
        return cores >= 1 ? static_cast<unsigned>(std::min(cores, 4096.0)) : 1;
    } catch (const std::exception&) {
        return Unlimited;
    }
}

/// A group is bound by its own quota and by those of the groups above it.
unsigned GroupCores(const fs::path& hierarchy, fs::path group) {
    unsigned cores = Unlimited;
    for (;; group = group.parent_path()) {
        cores = std::min(cores, QuotaCores(hierarchy / group / "cpu.max"));
        if (!group.has_relative_path())
            return cores;
    }
}

} // namespace

unsigned Usable() {
    static const unsigned cores = ReadUsable("/");
    return cores;
}

unsigned ReadUsable(const fs::path& root) {
    unsigned cores = AffinityCores();
    std::ifstream groups(root / "proc/self/cgroup");
    for (std::string line; std::getline(groups, line);)
        if (line.starts_with("0::/"))
            cores = std::min(cores, GroupCores(root / "sys/fs/cgroup", line.substr(4)));
    return cores == Unlimited ? 1 : std::max(cores, 1U);
}

} // namespace Vistaloom::SystemCores
