#pragma once

#include "Platform/DateTimeOffset.h"
#include "Platform/Guid.h"
#include "Platform/StorageItem.h"

#include <optional>

namespace Vistaloom {

/// `FolderContents` is a folder whose files are listed below it.
enum class QuickAccessItemType { File, Folder, FolderContents };

/// Whether a file is opened with the folder around it.
enum class QuickAccessItemLoadOption { WholeFolder, SingleFile };

/// An entry of the quick access list or of the recent files. The lists share their entries with whoever shows them, on
/// the interface thread; two entries are the same only if they are one object.
struct QuickAccessItem {
    QuickAccessItemType ItemType = QuickAccessItemType::File;
    /// Of the folder itself, or of the folder around a file.
    QString FolderToken;
    QString FileToken;
    QuickAccessItemLoadOption LoadOption = QuickAccessItemLoadOption::WholeFolder;
    bool IsCollapsed = false;
    /// When it was pinned, or last opened.
    std::optional<DateTimeOffset> AddedDate;
    /// As last known; used where the token fails.
    std::filesystem::path Path;

    // The rest is not stored.

    /// An entry that replaces another inherits this, so that a display can follow it.
    Guid ReferenceKey = Guid::NewGuid();
    StorageFilePtr CorrespondingLoadedFile;
    StorageFolderPtr CorrespondingLoadedFolder;

    bool IsFile() const { return ItemType == QuickAccessItemType::File; }
    /// Of what the entry stands for, as opposed to the folder around a file.
    const QString& OwnToken() const { return IsFile() ? FileToken : FolderToken; }
    const StorageItem* OwnItem() const;

    /// Whether the other is of the same type and stands for the same file or folder.
    bool MatchesQuickAccessItem(const QuickAccessItem& other) const;
    bool MatchesStorageItem(const StorageItem& item) const;
};

using QuickAccessItemPtr = std::shared_ptr<QuickAccessItem>;

} // namespace Vistaloom
