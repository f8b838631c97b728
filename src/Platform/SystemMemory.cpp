#include "Platform/SystemMemory.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <malloc.h>
#include <pthread.h>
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
/// Once no block has been freed or served again for this long, the kept ones go back to the system together: frames
/// and strips follow each other within milliseconds, and a preview's next pass within its wait of 200 ms. It is short,
/// so that the memory goes back while the work that freed it is ending: were it unmapped later, a window that has come
/// to rest would still spend a few milliseconds on it, and when a job has ended no next one may come for hours.
constexpr auto keptFor = std::chrono::milliseconds(500);
/// A block is aligned to this, for vector loads, and has its header within as much before it.
constexpr std::size_t headerBytes = 64;

/// Just before each block: where its memory starts, and the length of its mapping, or 0 for memory from a heap.
struct BlockHeader {
    std::byte* Start;
    std::size_t Length;
};

/// Freed large blocks, kept whole for the next of about their size until ReleaseFreed() or until none has served for a
/// while, apart from the heaps: glibc gives back the top of a thread's heap only when that heap frees again while its
/// top is above a threshold, which it raises with the largest blocks freed, and malloc_trim leaves those tops alone. So
/// the blocks that jobs make by the hundred come from here, and glibc's thresholds are left to adapt for everyone else.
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
        lastUse = Clock::now();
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
                lastUse = Clock::now();
                if (!hasReleaser) {
                    hasReleaser = true;
                    std::thread([this] { ReleaseUnused(); }).detach();
                }
                // Woken only from its wait without end: a wait for the kept ones to lie unused has its deadline
                // pushed back by the next free, which the releaser reads when the first deadline comes.
                if (isReleaserIdle) {
                    isReleaserIdle = false;
                    given.notify_one();
                }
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
    using Clock = std::chrono::steady_clock;
    struct Block {
        std::byte* Start;
        std::size_t Length;
    };

    /// On a thread of its own, for the life of the process. It sleeps without end while none is kept, and while some
    /// are, wakes once for each `keptFor` that they serve and once more to unmap them all.
    [[noreturn]] void ReleaseUnused() {
        pthread_setname_np(pthread_self(), "kept blocks");
        std::unique_lock lock(mutex);
        for (;;) {
            if (blocks.empty()) {
                isReleaserIdle = true;
                given.wait(lock, [this] { return !isReleaserIdle; });
                continue;
            }
            if (const Clock::time_point due = lastUse + keptFor; Clock::now() < due) {
                given.wait_until(lock, due);
                continue;
            }
            std::vector<Block> unused;
            unused.swap(blocks);
            keptBytes = 0;
            lock.unlock();
            for (const Block& block : unused)
                munmap(block.Start, block.Length);
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable given;
    std::vector<Block> blocks;
    std::size_t keptBytes = 0;
    /// When a block was last freed or served again.
    Clock::time_point lastUse;
    bool hasReleaser = false;
    /// Whether the releaser waits for a block to be kept, rather than for the kept ones to lie unused.
    bool isReleaserIdle = false;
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
        // Aligned here, not by aligned_alloc: glibc's asks its heap for the block and the alignment together and gives
        // back what it does not use, so that a block freed is too small for the next of its size. The heaps then grew
        // by each thumbnail that the grid rendered, to 2 GB over 100,000 files.
        start = static_cast<std::byte*>(std::malloc(length));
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
    // malloc aligns to 16 bytes, so that the header always fits in the 64 before the block.
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    std::byte* const block =
        length != 0 ? start + headerBytes
                    : start + ((at + sizeof(BlockHeader) + headerBytes - 1) / headerBytes * headerBytes - at);
    const BlockHeader header{start, length};
    std::memcpy(block - sizeof header, &header, sizeof header);
    return block;
}

void FreeLarge(void* block) {
    if (!block)
        return;
    BlockHeader header{};
    std::memcpy(&header, static_cast<std::byte*>(block) - sizeof header, sizeof header);
    if (header.Length == 0)
        std::free(header.Start);
    else
        Kept().Give(header.Start, header.Length);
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
