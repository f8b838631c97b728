// Reading a folder for a session, for the first time or again. Blocks, so it belongs on a worker.
#pragma once

#include "Platform/FolderListing.h"
#include "Session/AllowedFileTypes.h"
#include "Session/Watching/ListedFolder.h"

namespace Vistaloom {

struct FolderScanRequest {
    StorageFolderPtr Folder;
    AllowedFileTypes Types;
    /// The result of the last scan.
    SharedNames KnownNames;
    /// Hidden files are skipped, except known ones and this one, which the user opened by name.
    std::string WantedName;
    /// Started before the folder is read, when there is one.
    std::shared_ptr<FolderWatch> Watch;
    /// Without it, subfolders are left out.
    std::shared_ptr<FolderLinkGuard> Links;

    static FolderScanRequest For(const ListedFolder& folder, const ListedSource& source, AllowedFileTypes types);
};

struct FolderScan {
    struct File {
        /// Its position among the known names; -1 for a new file.
        int Origin = -1;
        bool IsRenamed = false;
        bool IsWritten = false;
        /// True when it was created and is still open, false when its writer has closed it; otherwise as it was.
        std::optional<bool> IsUnfinished;
    };

    struct Subfolder {
        std::string Name;
        /// The name may stand for another folder than it did.
        bool IsTouched = false;
    };

    /// A folder that is not found reads as empty.
    FolderListing::Outcome Result = FolderListing::Outcome::Failed;
    /// The files in name order, and how each relates to the last scan.
    SharedNames Names;
    std::vector<File> Files;
    std::vector<Subfolder> Subfolders;
    /// The watch missed changes, so any file may have been written.
    bool IsIncomplete = false;
};

FolderScan ScanFolder(const FolderScanRequest& request);

} // namespace Vistaloom
