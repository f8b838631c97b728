// Tells the loaders how much memory is left, from the program's own estimate and the system's figures.
// Amounts are bytes. From any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace Vistaloom {

class AppCustomMemoryManager {
public:
    struct System {
        std::function<std::uint64_t()> Usage;
        std::function<std::uint64_t()> Limit;
        std::function<void()> ReleaseFreed;
    };

    explicit AppCustomMemoryManager(System system) : system(std::move(system)) {}
    static AppCustomMemoryManager& AppManager();

    /// Negative when memory is released.
    void AddMemoryUsed(std::int64_t amount) { estimatedMemoryUsage += amount; }
    std::int64_t MemoryUsage() const;
    std::int64_t MemoryUsageLimit() const;
    std::int64_t MemoryRemaining() const;
    /// Hands freed memory back to the system when usage is near the limit. Cheap enough to call after every unload.
    void GarbageCollectIfHighMemoryUsage();

private:
    System system;
    std::atomic<std::int64_t> estimatedMemoryUsage = 0;
    std::atomic<std::int64_t> usageAtLastGC = 0;
};

} // namespace Vistaloom
