// How many cores this process may run on: the one count that decoders, encoders and jobs divide their work by.
// From any thread.
#pragma once

#include <filesystem>

namespace Vistaloom::SystemCores {

/// The cores of this process's affinity, bounded by its control groups' CPU quotas: cpu.max, or in the older hierarchy
/// cpu.cfs_quota_us. At least 1. Read once.
unsigned Usable();
/// The same, read afresh: the affinity of this process, and the quota from the /proc and /sys under `root`.
unsigned ReadUsable(const std::filesystem::path& root);

} // namespace Vistaloom::SystemCores
