/*
 * Walks a remembered folder tree to collect its files, count them and find where new ones belong.
 * The walks rely on ForEach visiting subfolders before their parent, as that is the order of the
 * list. The functions at the end turn a folder and a name into a path or a new record.
 */
#include "Session/Watching/ListedFolder.h"

#include "Platform/PathText.h"

#include <ranges>

namespace Vistaloom {
namespace {

// Takes any range, so that the last file is found by passing the entries reversed.
CustomFilePtr FirstFileOf(const auto& entries) {
    for (const ListedFolder::Entry& entry : entries) {
        if (entry.File)
            return entry.File;
    }
    return nullptr;
}

} // namespace

CustomFilePtr ListedFolder::FirstFile() const {
    return FirstFileOf(Entries);
}

CustomFilePtr ListedFolder::LastFile() const {
    return FirstFileOf(Entries | std::views::reverse);
}

CustomFileList ListedFolder::AllFiles() {
    CustomFileList files;
    ForEach([&](const ListedFolder& folder) {
        for (const Entry& entry : folder.Entries) {
            if (entry.File)
                files.push_back(entry.File);
        }
    });
    return files;
}

CustomFileAddedGroup ListedSource::AddedGroup() const {
    return QueryType == FileOrFolderQueryType::NeighboringFilesQuery ? CustomFileAddedGroup::NeighboringFilesQuery
                                                                     : CustomFileAddedGroup::Folder;
}

bool ListedSource::HasFiles() const {
    bool hasFiles = false;
    Root->ForEach([&](const ListedFolder& folder) { hasFiles = hasFiles || folder.FirstFile(); });
    return hasFiles;
}

FileOrFolderQueryDataInfo ListedSource::Info() const {
    FileOrFolderQueryDataInfo info{Key, QueryType, ToDisplayText(Root->Folder->Path())};
    Root->ForEach([&](const ListedFolder& folder) {
        for (const ListedFolder::Entry& entry : folder.Entries) {
            // An entry can be without a file and yet not excluded, so the two counts need not add
            // up to the number of entries.
            info.IncludedFileCount += entry.File != nullptr;
            info.ExcludedFileCount += entry.IsExcluded;
        }
    });
    return info;
}

// Prefers the place after the nearest earlier file, then the one before the nearest later file,
// and falls back on the source's own place. `before` is overwritten until the walk reaches the
// empty folder, while `after` keeps its first find.
InsertFileData ListedSource::PlaceOfEmptyFolder(const ListedFolder& empty) const {
    CustomFilePtr before;
    CustomFilePtr after;
    bool isPast = false;
    Root->ForEach([&](const ListedFolder& folder) {
        if (&folder == &empty)
            isPast = true;
        else if (isPast && !after)
            after = folder.FirstFile();
        else if (auto last = isPast ? nullptr : folder.LastFile())
            before = std::move(last);
    });
    if (before)
        return {before, false};
    return after ? InsertFileData{after, true} : InsertFileData{PreviousFile, false};
}

std::string PathInFolder(const StorageFolder& folder, std::string_view name) {
    const std::string parent = folder.PathBytes();
    std::string path;
    path.reserve(parent.size() + 1 + name.size());
    // The root already ends in a slash, so "/" and "a" give "/a", while "/home" and "a" give
    // "/home/a".
    return std::move(path.append(parent).append(parent.ends_with('/') ? "" : "/").append(name));
}

CustomFilePtr MakeFileRecord(const StorageFolderPtr& folder, std::string_view name) {
    return std::make_shared<CustomFile>(std::make_shared<StorageFile>(PathInFolder(*folder, name)));
}

} // namespace Vistaloom
