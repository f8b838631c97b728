// The records that callers hand to a session, and those that it hands back.
#pragma once

#include "Settings/Model/FileTypeFilter.h"
#include "Storage/CustomFile.h"

#include <QString>

namespace Vistaloom {

/// A place in the given order. Without a file, "after" is the start of the list and "before" is its end.
/// A file that is not listed stands for the end.
struct InsertFileData {
    CustomFilePtr InsertFile;
    bool InsertBefore = false;

    static InsertFileData AtEnd() { return {nullptr, true}; }
};

struct LoadFilesOptions {
    bool IncludeSubfolders = false;
    bool SetCurrentFileToFirst = false;
    InsertFileData InsertData = InsertFileData::AtEnd();
    /// Becomes current when the load meets its path. This very record is listed, with all that it has loaded.
    CustomFilePtr DesiredCurrentFile;
};

struct AddFilesOptions {
    bool SetCurrentFileIfNone = false;
    /// Queues an ordering behind the insertion.
    bool UpdateOrder = false;
};

enum class FlaggedFilterOption { None, Flagged, Unflagged };

struct SessionFileFilterOptions {
    Vistaloom::FileTypeFilterOption FileTypeFilterOption = FileTypeFilterOption::All;
    QString FileTypeFilterString;
    FlaggedFilterOption FlaggedFilter = FlaggedFilterOption::None;

    bool HasFilter() const {
        return FileTypeFilterOption != FileTypeFilterOption::All || FlaggedFilter != FlaggedFilterOption::None;
    }
    bool operator==(const SessionFileFilterOptions&) const = default;
};

/// How far a load or an ordering has come, in files.
struct SessionProgress {
    int Total = 0;
    int Remaining = 0;
};

enum class FileOrFolderQueryType {
    FilesQuery,            ///< The files of one folder.
    NeighboringFilesQuery, ///< The same, listed because one of them was opened.
    FoldersQuery,          ///< A folder with all its subfolders.
};

/// One source of the list, as the watching panel shows it. The counts include subfolders.
struct FileOrFolderQueryDataInfo {
    QString Key;
    FileOrFolderQueryType QueryType = FileOrFolderQueryType::FilesQuery;
    QString DisplayPath;
    int IncludedFileCount = 0;
    /// Files that the user removed from the list, which watching does not bring back.
    int ExcludedFileCount = 0;
};

} // namespace Vistaloom
