#pragma once

#include "Platform/StorageItem.h"
#include "Session/SessionRequests.h"
#include "Storage/CustomFile.h"

namespace Vistaloom {

class FolderLinkGuard;
class FolderWatch;

/// Immutable, so that workers can read it while the interface thread goes on.
using SharedNames = std::shared_ptr<const std::vector<std::string>>;

/// What a session remembers of one folder that it has listed. Interface thread.
struct ListedFolder {
    struct Entry {
        /// Null once the file has left the list.
        CustomFilePtr File;
        /// The user removed it, so it stays out for as long as it exists.
        bool IsExcluded = false;
        /// It was listed while it was still being written, so what is read from it may be only a part.
        bool IsUnfinished = false;
    };

    StorageFolderPtr Folder;
    /// The files as they were last seen, in name order, and the entry of each.
    SharedNames Names = std::make_shared<std::vector<std::string>>();
    std::vector<Entry> Entries;
    /// In name order. In the list their files come before the folder's own.
    std::vector<std::shared_ptr<ListedFolder>> Subfolders;
    /// Null while watching is off.
    std::shared_ptr<FolderWatch> Watch;
    /// It may have changed in ways that the watch has not recorded.
    bool NeedsRefresh = false;
    /// No longer part of a source: a refresh under way must leave it alone.
    bool IsDropped = false;

    CustomFilePtr FirstFile() const;
    CustomFilePtr LastFile() const;
    /// The listed files of the whole subtree.
    CustomFileList AllFiles();

    /// Calls `visit` for every folder of the subtree, in the order in which their files are listed.
    template <typename Visit>
    void ForEach(Visit&& visit) {
        for (const auto& subfolder : Subfolders)
            subfolder->ForEach(visit);
        visit(*this);
    }
};

using ListedFolderPtr = std::shared_ptr<ListedFolder>;

/// A folder or a folder tree that was opened.
struct ListedSource {
    QString Key;
    FileOrFolderQueryType QueryType = FileOrFolderQueryType::FilesQuery;
    ListedFolderPtr Root;
    /// Set exactly when subfolders are included.
    std::shared_ptr<FolderLinkGuard> Links;
    /// The file after which the source's files sit in the given order; null at the start.
    CustomFilePtr PreviousFile;

    CustomFileAddedGroup AddedGroup() const;
    bool HasFiles() const;
    FileOrFolderQueryDataInfo Info() const;
    /// Where the files go that a folder of this source gains while it has none.
    InsertFileData PlaceOfEmptyFolder(const ListedFolder& empty) const;
};

using ListedSourcePtr = std::shared_ptr<ListedSource>;

/// A record for the file of that name in the folder. Any thread.
CustomFilePtr MakeFileRecord(const StorageFolderPtr& folder, std::string_view name);
std::string PathInFolder(const StorageFolder& folder, std::string_view name);

} // namespace Vistaloom
