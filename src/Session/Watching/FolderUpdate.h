#pragma once

#include "Session/SessionFileList.h"
#include "Session/Watching/FolderScan.h"

namespace Vistaloom {

/// Applies a new scan of one folder to what is remembered of it and to the list, in place: files that are still
/// there keep their records, under a new name too. Used once, on the interface thread.
class FolderUpdate {
public:
    struct Result {
        bool HasAdded = false;
        bool HasRemoved = false;
        CustomFileList Renamed;
        CustomFileList Written;
        /// Files that were listed unfinished, and have been closed since.
        CustomFileList Finished;
        /// New subfolders, and those that may have been replaced.
        std::vector<ListedFolderPtr> SubfoldersToScan;
    };

    /// Of `looseFiles`, which were listed one by one, the folder takes over those that it would otherwise add again.
    FolderUpdate(SessionFileList& list, const ListedSource& source, ListedFolder& folder, CustomFileList& looseFiles)
        : list(list), source(source), folder(folder), looseFiles(looseFiles) {}

    /// `newFiles` has a record for each new file of the scan, in order.
    Result Apply(const FolderScan& scan, CustomFileList newFiles);

private:
    void UpdateSubfolders(const FolderScan& scan);
    void UpdateEntries(const FolderScan& scan, CustomFileList newFiles);
    std::vector<InsertFilesGroup> GroupArrivals() const;

    SessionFileList& list;
    const ListedSource& source;
    ListedFolder& folder;
    CustomFileList& looseFiles;

    Result result;
    CustomFileList leaving;
    /// For each entry, whether its file has to be put in its place in the list.
    std::vector<bool> isArriving;
};

} // namespace Vistaloom
