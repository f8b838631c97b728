#include "Foundation/AppCustomMemoryManager.h"

#include "Platform/SystemMemory.h"

#include <algorithm>
#include <cstdlib>

namespace Vistaloom {
namespace {

constexpr std::int64_t MiB = std::int64_t{1} << 20;
/// An allowance for everything that the estimate does not track.
constexpr std::int64_t BaseUsage = 50 * MiB;
constexpr std::int64_t CollectionHysteresis = 10 * MiB;
constexpr std::int64_t SmallLimit = 600 * MiB;

/// Leaves room for sums and differences.
std::int64_t Capped(std::uint64_t bytes) {
    return static_cast<std::int64_t>(std::min(bytes, (std::uint64_t{1} << 56) - 1));
}

} // namespace

AppCustomMemoryManager& AppCustomMemoryManager::AppManager() {
    // Never destroyed: records give their share back whenever they go, even while the process exits.
    static auto* const manager =
        new AppCustomMemoryManager({SystemMemory::Usage, SystemMemory::Limit, SystemMemory::ReleaseFreed});
    return *manager;
}

std::int64_t AppCustomMemoryManager::MemoryUsage() const {
    return std::max(estimatedMemoryUsage + BaseUsage, Capped(system.Usage()));
}

std::int64_t AppCustomMemoryManager::MemoryUsageLimit() const {
    return Capped(system.Limit());
}

std::int64_t AppCustomMemoryManager::MemoryRemaining() const {
    return std::max<std::int64_t>(MemoryUsageLimit() - MemoryUsage(), 0);
}

void AppCustomMemoryManager::GarbageCollectIfHighMemoryUsage() {
    const std::int64_t usage = MemoryUsage();
    const std::int64_t limit = MemoryUsageLimit();
    const std::int64_t highUsage = limit <= SmallLimit ? limit / 2 : limit / 3 * 2;
    if (usage < highUsage || std::abs(usage - usageAtLastGC) <= CollectionHysteresis)
        return;
    system.ReleaseFreed();
    usageAtLastGC = usage;
}

} // namespace Vistaloom
