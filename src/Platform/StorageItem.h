// Files and folders as shared objects: everyone who holds one sees its new path after it is renamed or moved.
// An item is only a path. Making one touches no disk and does not check that it exists. Usable from any thread.
#pragma once

#include "Platform/File.h"

#include <memory>
#include <mutex>

namespace Vistaloom {

class StorageFolder;

class StorageItem {
public:
    StorageItem(const StorageItem&) = delete;
    StorageItem& operator=(const StorageItem&) = delete;
    virtual ~StorageItem() = default;

    virtual bool IsFolder() const = 0;
    bool IsFile() const { return !IsFolder(); }

    std::filesystem::path Path() const { return PathBytes(); }
    /// The same, several times cheaper: for comparing and hashing many items.
    std::string PathBytes() const;
    /// The last component, for people.
    QString Name() const;
    /// Nothing for the root.
    std::shared_ptr<StorageFolder> Parent() const;

    /// Records that the item has been moved by other means.
    void SetPath(const std::filesystem::path& newPath);
    /// Renames the item on disk, within its folder. Blocks, and throws FileError.
    void Rename(const std::filesystem::path& newName,
                NameCollisionOption collision = NameCollisionOption::FailIfExists);

protected:
    explicit StorageItem(std::string path);

private:
    mutable std::mutex mutex;
    // Not a std::filesystem::path, which keeps an allocation for every component.
    std::string path;
};

class StorageFile final : public StorageItem {
public:
    /// The path is absolute.
    explicit StorageFile(std::string path) : StorageItem(std::move(path)) {}
    static std::shared_ptr<StorageFile> FromPath(const std::filesystem::path& path);

    bool IsFolder() const override { return false; }
    /// The name without its extension.
    QString DisplayName() const;
    /// The extension with its dot, in the case it has; empty when there is none.
    QString FileType() const;
};

class StorageFolder final : public StorageItem {
public:
    /// The path is absolute.
    explicit StorageFolder(std::string path) : StorageItem(std::move(path)) {}
    static std::shared_ptr<StorageFolder> FromPath(const std::filesystem::path& path);

    bool IsFolder() const override { return true; }
};

using StorageItemPtr = std::shared_ptr<StorageItem>;
using StorageFilePtr = std::shared_ptr<StorageFile>;
using StorageFolderPtr = std::shared_ptr<StorageFolder>;

/// The regular file or the folder that is at the path, or null. Blocks.
StorageItemPtr TryGetStorageItem(const std::filesystem::path& path);

} // namespace Vistaloom
