// The ways from a path in a store's record to the item behind it. Interface thread.
#pragma once

#include "Settings/Files/AppFileManager.h"

#include <map>

namespace Vistaloom {

class StoredFileTokenManager;

class IStorageItemGetter {
public:
    virtual ~IStorageItemGetter() = default;

    /// Null when there is none.
    virtual Task<StorageItemPtr> GetStorageItemAsync(std::filesystem::path path, PathLookupOptions options) = 0;
};

/// Tries a store's tokens first, then the path itself.
class StorageItemGetterWithTokenManager final : public IStorageItemGetter, public TaskOwner {
public:
    /// The manager, if there is one, outlives the getter.
    explicit StorageItemGetterWithTokenManager(StoredFileTokenManager* tokenManager) : tokenManager(tokenManager) {}

    Task<StorageItemPtr> GetStorageItemAsync(std::filesystem::path path, PathLookupOptions options) override;

private:
    StoredFileTokenManager* tokenManager;
};

/// Answers from a fixed table first, then from another getter.
class StorageItemGetterWithOverride final : public IStorageItemGetter {
public:
    /// The inner getter, if there is one, outlives this one.
    StorageItemGetterWithOverride(IStorageItemGetter* inner, std::map<std::filesystem::path, StorageItemPtr> overrides)
        : inner(inner), overrides(std::move(overrides)) {}

    Task<StorageItemPtr> GetStorageItemAsync(std::filesystem::path path, PathLookupOptions options) override;

private:
    IStorageItemGetter* inner;
    std::map<std::filesystem::path, StorageItemPtr> overrides;
};

} // namespace Vistaloom
