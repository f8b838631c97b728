// What the operating system says about memory, in bytes. From any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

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
/// Hands memory that has been freed back to the system, the large blocks kept for reuse included.
void ReleaseFreed();

/// At least `bytes` for a large buffer that is made and dropped again and again, such as a strip or a frame that is
/// rendered: not zeroed, aligned to 64 bytes, and from 256 KiB on mapped apart from the heaps. Once freed by FreeLarge
/// it is kept for the next block of about its size, until ReleaseFreed() or until no block has been freed or served
/// again for half a second. Throws `std::bad_alloc`.
void* AllocateLarge(std::size_t bytes);
/// Frees what AllocateLarge gave, from any thread; null is let be.
void FreeLarge(void* block);

struct LargeBlockFree {
    void operator()(std::byte* block) const { FreeLarge(block); }
};
/// A block from AllocateLarge, freed with its owner.
using LargeBlock = std::unique_ptr<std::byte[], LargeBlockFree>;
inline LargeBlock MakeLargeBlock(std::size_t bytes) {
    return LargeBlock(static_cast<std::byte*>(AllocateLarge(bytes)));
}

} // namespace Vistaloom::SystemMemory
