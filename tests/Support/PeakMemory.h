// The height of this process's resident memory, for what a job costs at its peak rather than once it is done.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace Vistaloom::Testing {

/// In bytes, since the last ResetPeakResident().
inline std::uint64_t PeakResident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stoull(line.substr(6)) * 1024;
    return 0;
}

/// The peak starts again from the memory resident now.
inline void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace Vistaloom::Testing
