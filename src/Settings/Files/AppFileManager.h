#pragma once

#include "Platform/StorageItem.h"
#include "Platform/Task.h"

#include <unordered_map>

namespace Vistaloom {

struct PathLookupOptions {
    /// Absent accepts either kind.
    std::optional<bool> IsFolder = {};
    bool AddToCache = false;
    /// Such an entry is never evicted.
    bool AddToCacheIsPermanent = false;
    /// Asks the disk even if the path is cached or already being looked up.
    bool ForceRefresh = false;
};

/// Turns absolute paths into storage items for all windows, and keeps the most recently used ones. Requests for one
/// path share a look-up, and so an item. Every failure gives null. Interface thread; the disk is asked on the pool.
class AppFileManager : public TaskOwner {
public:
    static AppFileManager& CurrentApp();
    explicit AppFileManager(int maxCachedItems) : maxCachedItems(maxCachedItems) {}

    /// One item for every 2 MB of memory, from 50 to 2000.
    static int GetMaxCachedStorageItems(std::uint64_t memoryLimit);

    Task<StorageItemPtr> GetStorageItemFromPathAsync(std::filesystem::path path, PathLookupOptions options = {});
    Task<StorageFilePtr> GetFileFromPathAsync(std::filesystem::path path, PathLookupOptions options = {});
    Task<StorageFolderPtr> GetFolderFromPathAsync(std::filesystem::path path, PathLookupOptions options = {});

    StorageItemPtr GetStorageItemFromCache(const std::filesystem::path& path);
    /// An entry that is there already stays as it is, and counts as used.
    void AddStorageItemToCache(const StorageItemPtr& item, bool isPermanent = false);
    int CachedStorageItemCount() const { return static_cast<int>(cachedItems.size()); }

private:
    struct CachedItem {
        StorageItemPtr Item;
        bool IsPermanent = false;
        std::uint64_t LastUse = 0;
    };
    using Lookup = std::shared_ptr<const Task<StorageItemPtr>>;

    Task<StorageItemPtr> LookUp(std::filesystem::path path, PathLookupOptions options);
    void EvictLeastRecentlyUsed();

    const int maxCachedItems;
    std::unordered_map<std::string, CachedItem> cachedItems;
    std::unordered_map<std::string, Lookup> runningLookups;
    std::uint64_t useCount = 0;
    std::uint64_t removalCount = 0;
};

} // namespace Vistaloom
