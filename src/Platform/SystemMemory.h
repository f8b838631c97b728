// What the operating system says about memory, in bytes. From any thread.
#pragma once

#include <cstdint>
#include <filesystem>

namespace Vistaloom::SystemMemory {

/// The lesser of the machine's memory and the limits of this process's control groups. Read once.
std::uint64_t Limit();
/// The same, read afresh from the /proc and /sys under `root`.
std::uint64_t ReadLimit(const std::filesystem::path& root);
/// What this process may still take without pressing the system: the machine's available memory (MemAvailable),
/// bounded by what each of its control groups has left below its limit (memory.max less memory.current). Read afresh.
std::uint64_t Available();
/// The same, read from the /proc and /sys under `root`.
std::uint64_t ReadAvailable(const std::filesystem::path& root);
/// The resident memory of this process, leaving out mapped files, which the system can drop at will.
std::uint64_t Usage();
/// Hands memory that has been freed back to the system.
void ReleaseFreed();

} // namespace Vistaloom::SystemMemory
