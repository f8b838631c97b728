#include "Platform/SystemCores.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>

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

/// Cores of a quota of `quota` microseconds in each `period`, rounded up, so that 1.5 cores use two.
unsigned CoresOf(const std::string& quota, double period) {
    if (period <= 0)
        return Unlimited;
    try {
        const double microseconds = std::stod(quota);
        // Version 1 says -1 without a quota.
        if (microseconds < 0)
            return Unlimited;
        const double cores = std::ceil(microseconds / period);
        return cores >= 1 ? static_cast<unsigned>(std::min(cores, 4096.0)) : 1;
    } catch (const std::exception&) {
        return Unlimited;
    }
}

/// The unified hierarchy's "quota period" in one file, or "max period" without a quota.
unsigned UnifiedQuotaCores(const fs::path& group) {
    std::ifstream in(group / "cpu.max");
    std::string quota;
    double period = 0;
    if (!(in >> quota >> period) || quota == "max")
        return Unlimited;
    return CoresOf(quota, period);
}

/// The older hierarchy's quota and period, each in a file of its own.
unsigned OlderQuotaCores(const fs::path& group) {
    std::string quota;
    double period = 0;
    if (!(std::ifstream(group / "cpu.cfs_quota_us") >> quota) ||
        !(std::ifstream(group / "cpu.cfs_period_us") >> period))
        return Unlimited;
    return CoresOf(quota, period);
}

/// A group is bound by its own quota and by those of the groups above it.
unsigned GroupCores(const fs::path& hierarchy, fs::path group, unsigned (*quotaCores)(const fs::path&)) {
    unsigned cores = Unlimited;
    for (;; group = group.parent_path()) {
        cores = std::min(cores, quotaCores(hierarchy / group));
        if (!group.has_relative_path())
            return cores;
    }
}

/// Whether a line of the older hierarchy, "4:cpu,cpuacct:/group", names the CPU controller among its own.
bool NamesCpuController(std::string_view controllers) {
    for (std::size_t at = 0; at <= controllers.size();) {
        const std::size_t end = std::min(controllers.find(',', at), controllers.size());
        if (controllers.substr(at, end - at) == "cpu")
            return true;
        at = end + 1;
    }
    return false;
}

} // namespace

unsigned Usable() {
    static const unsigned cores = ReadUsable("/");
    return cores;
}

unsigned ReadUsable(const fs::path& root) {
    unsigned cores = AffinityCores();
    const fs::path groups = root / "sys/fs/cgroup";
    std::ifstream lines(root / "proc/self/cgroup");
    for (std::string line; std::getline(lines, line);) {
        // "0::/group" in the unified hierarchy, "4:cpu,cpuacct:/group" in the older one, mounted under the names of
        // its controllers, and most often under "cpu" too.
        const std::size_t first = line.find(':'), second = line.find(":/", first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const fs::path group = line.substr(second + 2);
        if (line.starts_with("0::"))
            cores = std::min(cores, GroupCores(groups, group, UnifiedQuotaCores));
        else if (NamesCpuController(controllers))
            cores = std::min(cores, GroupCores(fs::exists(groups / controllers) ? groups / controllers : groups / "cpu",
                                               group, OlderQuotaCores));
    }
    return cores == Unlimited ? 1 : std::max(cores, 1U);
}

} // namespace Vistaloom::SystemCores
