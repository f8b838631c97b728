/*
 * Finds storage items by path, first in a cache of limited size and then by a look-up on the pool.
 * Callers that ask for the same path at once share one look-up. Each use stamps a cache entry with
 * a rising count, and when the cache is over its limit the entries with the lowest stamps go
 * first, except permanent ones.
 */
#include "Settings/Files/AppFileManager.h"

#include "Platform/AppWide.h"
#include "Platform/Pool.h"
#include "Platform/SystemMemory.h"

namespace Vistaloom {

AppFileManager& AppFileManager::CurrentApp() {
    static AppWide<AppFileManager> manager(
        [] { return new AppFileManager(GetMaxCachedStorageItems(SystemMemory::Limit())); });
    return manager.Get();
}

int AppFileManager::GetMaxCachedStorageItems(std::uint64_t memoryLimit) {
    // A limit of 1,000,000,000 bytes gives 500 items, 50,000,000 gives 25 and is raised to 50.
    // Clamping before the cast keeps a huge limit from overflowing the int.
    return static_cast<int>(std::clamp<std::uint64_t>(memoryLimit / 2'000'000, 50, 2000));
}

Task<StorageItemPtr> AppFileManager::GetStorageItemFromPathAsync(std::filesystem::path path,
                                                                 PathLookupOptions options) {
    if (!path.is_absolute())
        co_return nullptr;
    StorageItemPtr item = options.ForceRefresh ? nullptr : GetStorageItemFromCache(path);
    if (!item)
        item = co_await LookUp(std::move(path), options);
    // An item of the other kind may still be cached; it is just not returned. The casts in the
    // file and folder calls depend on this check.
    const bool isOtherKind = item && options.IsFolder && *options.IsFolder != item->IsFolder();
    co_return isOtherKind ? nullptr : item;
}

Task<StorageFilePtr> AppFileManager::GetFileFromPathAsync(std::filesystem::path path, PathLookupOptions options) {
    options.IsFolder = false;
    co_return std::static_pointer_cast<StorageFile>(co_await GetStorageItemFromPathAsync(std::move(path), options));
}

Task<StorageFolderPtr> AppFileManager::GetFolderFromPathAsync(std::filesystem::path path, PathLookupOptions options) {
    options.IsFolder = true;
    co_return std::static_pointer_cast<StorageFolder>(co_await GetStorageItemFromPathAsync(std::move(path), options));
}

Task<StorageItemPtr> AppFileManager::LookUp(std::filesystem::path path, PathLookupOptions options) {
    Lookup& running = runningLookups[path.native()];
    // A forced refresh replaces a running look-up, while those already waiting keep the one they
    // have.
    if (!running || options.ForceRefresh)
        running = std::make_shared<Task<StorageItemPtr>>(RunOnPool([path] { return TryGetStorageItem(path); }));
    // `running` refers into the map, where the entry can be replaced or erased during the wait, so
    // the task is held by a copy.
    const Lookup lookup = running;
    const std::uint64_t removalsBefore = removalCount;

    const StorageItemPtr item = co_await *lookup;

    // The first caller to resume erases the entry. Later ones find none, or a newer look-up that
    // they must leave in place.
    if (const auto current = runningLookups.find(path.native());
        current != runningLookups.end() && current->second == lookup)
        runningLookups.erase(current);
    // What was removed meanwhile may be this very item, which must not come back.
    if (options.AddToCache && removalCount == removalsBefore)
        AddStorageItemToCache(item, options.AddToCacheIsPermanent);
    co_return item;
}

StorageItemPtr AppFileManager::GetStorageItemFromCache(const std::filesystem::path& path) {
    const auto cached = cachedItems.find(path.native());
    if (cached == cachedItems.end())
        return nullptr;
    if (cached->second.Item->PathBytes() != path.native()) {
        // The item has been renamed, and no longer is what this path means.
        cachedItems.erase(cached);
        return nullptr;
    }
    cached->second.LastUse = ++useCount;
    return cached->second.Item;
}

void AppFileManager::AddStorageItemToCache(const StorageItemPtr& item, bool isPermanent) {
    // This call also clears out a renamed item under the same path. An item that is still valid
    // there stays, with its permanence unchanged.
    if (!item || GetStorageItemFromCache(item->Path()))
        return;
    cachedItems[item->PathBytes()] = {item, isPermanent, ++useCount};
    if (CachedStorageItemCount() > maxCachedItems)
        EvictLeastRecentlyUsed();
}

void AppFileManager::EvictLeastRecentlyUsed() {
    std::vector<decltype(cachedItems)::iterator> candidates;
    for (auto entry = cachedItems.begin(); entry != cachedItems.end(); ++entry)
        if (!entry->second.IsPermanent)
            candidates.push_back(entry);
    std::ranges::sort(candidates, {}, [](const auto& entry) { return entry->second.LastUse; });

    // Well below the limit, so that a full cache does not sort at every addition.
    const int target = maxCachedItems * 9 / 10;
    // With a limit of 2000 this stops at 1800. Permanent entries are no candidates, so the count
    // can stay above the target.
    for (auto next = candidates.begin(); next != candidates.end() && CachedStorageItemCount() > target; ++next)
        cachedItems.erase(*next);
}

} // namespace Vistaloom
