#include "Settings/Files/StorageItemGetters.h"

#include "Settings/Files/StoredFileTokenManager.h"

namespace Vistaloom {

Task<StorageItemPtr> StorageItemGetterWithTokenManager::GetStorageItemAsync(std::filesystem::path path,
                                                                            PathLookupOptions options) {
    if (tokenManager) {
        if (StorageItemPtr item = co_await tokenManager->GetStorageItemAsync(path))
            co_return item;
    }
    co_return co_await AppFileManager::CurrentApp().GetStorageItemFromPathAsync(std::move(path), options);
}

Task<StorageItemPtr> StorageItemGetterWithOverride::GetStorageItemAsync(std::filesystem::path path,
                                                                        PathLookupOptions options) {
    if (const auto fixed = overrides.find(path); fixed != overrides.end() && fixed->second)
        return Task<StorageItemPtr>::FromResult(fixed->second);
    return inner ? inner->GetStorageItemAsync(std::move(path), options) : Task<StorageItemPtr>::FromResult(nullptr);
}

} // namespace Vistaloom
