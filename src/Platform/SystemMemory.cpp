#include "Platform/SystemMemory.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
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

/// From this size a block is mapped apart. Below it, a heap's own reuse costs less than a mapping.
constexpr std::size_t largeBytes = std::size_t{256} << 10;
/// What the kept blocks may add up to between two releases.
constexpr std::size_t keptBytesLimit = std::size_t{128} << 20;
/// Before each block, its length; the rest of the line keeps the block aligned for vector loads.
constexpr std::size_t headerBytes = 64;

/// glibc keeps a heap for each thread that allocates at once, and malloc_trim gives back the free blocks inside each,
/// but of a thread's heap not its top, which goes only when that heap frees again while its top is above the trim
/// threshold. Left to itself, glibc raises that threshold to twice the largest mapped block freed, up to 64 MiB: after
/// an export of 24-megapixel photos each heap of the pool's threads kept a few megabytes of strips and pieces, 50 to
/// 280 MB in all on 15 cores. A low threshold gives those back at once, but the renderer then faults its blocks in
/// again on every frame (five to ten times as slow); so the thresholds are fixed where a frame of 1920 x 1080 raises
/// them anyway, and the blocks that an export makes by the hundred are kept apart (AllocateLarge). Set before main, for
/// every process that links this, the decoding workers included.
[[maybe_unused]] const bool isAllocatorSet =
    mallopt(M_MMAP_THRESHOLD, 8 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 16 << 20) == 1;

/// Freed large blocks, kept whole for the next of about their size until ReleaseFreed(), apart from the heaps, whose
/// tops outlast malloc_trim.
class KeptBlocks {
public:
    /// A kept block of at least `length`, whose whole length it sets `length` to; null when none fits.
    std::byte* Take(std::size_t& length) {
        const std::lock_guard lock(mutex);
        // The smallest that fits, if it wastes no more than a quarter of itself.
        auto best = blocks.end();
        for (auto block = blocks.begin(); block != blocks.end(); ++block)
            if (block->Length >= length && block->Length - length <= block->Length / 4 &&
                (best == blocks.end() || block->Length < best->Length))
                best = block;
        if (best == blocks.end())
            return nullptr;
        std::byte* const start = best->Start;
        length = best->Length;
        keptBytes -= best->Length;
        *best = blocks.back();
        blocks.pop_back();
        return start;
    }

    void Give(std::byte* start, std::size_t length) {
        {
            const std::lock_guard lock(mutex);
            if (keptBytes + length <= keptBytesLimit) {
                blocks.push_back({start, length});
                keptBytes += length;
                return;
            }
        }
        munmap(start, length);
    }

    void Release() {
        std::vector<Block> released;
        {
            const std::lock_guard lock(mutex);
            released.swap(blocks);
            keptBytes = 0;
        }
        for (const Block& block : released)
            munmap(block.Start, block.Length);
    }

private:
    struct Block {
        std::byte* Start;
        std::size_t Length;
    };
    std::mutex mutex;
    std::vector<Block> blocks;
    std::size_t keptBytes = 0;
};

KeptBlocks& Kept() {
    // Never destroyed: blocks may be freed while the process exits.
    static auto* const kept = new KeptBlocks;
    return *kept;
}

} // namespace

void* AllocateLarge(std::size_t bytes) {
    if (bytes > std::numeric_limits<std::size_t>::max() / 2)
        throw std::bad_alloc();
    std::byte* start = nullptr;
    std::size_t length = headerBytes + bytes;
    if (length < largeBytes) {
        start = static_cast<std::byte*>(
            std::aligned_alloc(headerBytes, (length + headerBytes - 1) / headerBytes * headerBytes));
        length = 0;
    } else {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        length = (length + page - 1) / page * page;
        start = Kept().Take(length);
        if (!start) {
            void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            start = mapping == MAP_FAILED ? nullptr : static_cast<std::byte*>(mapping);
        }
    }
    if (!start)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(start) = length;
    return start + headerBytes;
}

void FreeLarge(void* block) {
    if (!block)
        return;
    std::byte* const start = static_cast<std::byte*>(block) - headerBytes;
    const std::size_t length = *reinterpret_cast<std::size_t*>(start);
    if (length == 0)
        std::free(start);
    else
        Kept().Give(start, length);
}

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
    Kept().Release();
    malloc_trim(0);
}

} // namespace Vistaloom::SystemMemory
