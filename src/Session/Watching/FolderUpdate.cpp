/*
 * Brings what is remembered of one folder, and the session's list, in line with a new scan. Apply
 * first rewrites the folder's subfolders and entries, which collects the departing files in
 * `leaving` and marks in `isArriving` the entries that need placing. The arrivals are then cut
 * into groups with a place each, and only after that is the list itself changed. The members add
 * up over a single run, so the order of the steps matters and an object serves for one scan.
 */
#include "Session/Watching/FolderUpdate.h"

#include <algorithm>
#include <unordered_map>

namespace Vistaloom {

FolderUpdate::Result FolderUpdate::Apply(const FolderScan& scan, CustomFileList newFiles) {
    const auto deferred = list.DeferCurrentFileChanged();
    const CustomFilePtr formerFile = list.CurrentFile();
    // Taken before the list changes, because the check at the end needs the place that the current
    // file had.
    const int formerIndex = list.Filtered().IndexOf(formerFile);

    UpdateSubfolders(scan);
    UpdateEntries(scan, std::move(newFiles));
    const std::vector<InsertFilesGroup> groups = GroupArrivals();
    // Arrivals go in first, so that one of them can take over from a current file that leaves.
    if (!groups.empty())
        list.Insert(groups, source.AddedGroup(), &source);
    result.HasRemoved = !leaving.empty() && !list.Remove(leaving, false).empty();

    // One file left and one was placed, which may be a replacement under another name. If the
    // current file sat at filtered index 4 and the newcomer is at 4 after the removal, it becomes
    // current; had it been sorted to 9, the list's own choice would stand.
    const bool isOneForOne = leaving.size() == 1 && groups.size() == 1 && groups[0].Files.size() == 1;
    if (result.HasAdded && !list.CurrentFile())
        list.CorrectCurrentFileToMatchFilter();
    else if (isOneForOne && list.CurrentFile() != formerFile && formerIndex >= 0 &&
             list.Filtered().IndexOf(groups[0].Files[0]) == formerIndex)
        list.SetCurrentFile(groups[0].Files[0]);
    // A member is not moved on return by itself, and this leaves `result` emptied.
    return std::move(result);
}

void FolderUpdate::UpdateSubfolders(const FolderScan& scan) {
    std::unordered_map<std::string, ListedFolderPtr> former;
    for (ListedFolderPtr& subfolder : std::exchange(folder.Subfolders, {}))
        former.emplace(subfolder->Folder->PathBytes(), subfolder);

    for (const FolderScan::Subfolder& found : scan.Subfolders) {
        std::string path = PathInFolder(*folder.Folder, found.Name);
        // Taking the match out of `former` leaves there just the folders that are gone. With a and
        // b known and b and c found, b is kept, c is new, and a leaves with its files.
        auto kept = former.extract(path);
        auto subfolder = kept ? kept.mapped() : std::make_shared<ListedFolder>();
        if (!kept)
            subfolder->Folder = std::make_shared<StorageFolder>(std::move(path));
        if (!kept || found.IsTouched || scan.IsIncomplete)
            result.SubfoldersToScan.push_back(subfolder);
        folder.Subfolders.push_back(std::move(subfolder));
    }
    for (const auto& [path, gone] : former) {
        std::ranges::move(gone->AllFiles(), std::back_inserter(leaving));
        // Descendants are marked too, since a refresh may hold any of them by its own pointer.
        gone->ForEach([](ListedFolder& each) { each.IsDropped = true; });
    }
}

void FolderUpdate::UpdateEntries(const FolderScan& scan, CustomFileList newFiles) {
    // From here on `former` holds what nobody has claimed: moving an entry out nulls its file, so
    // a file still there after both loops has left the folder.
    auto former = std::exchange(folder.Entries, std::vector<ListedFolder::Entry>(scan.Files.size()));
    const SharedNames formerNames = std::exchange(folder.Names, scan.Names);
    isArriving.resize(scan.Files.size());

    for (std::size_t index = 0; index < scan.Files.size(); ++index) {
        const FolderScan::File& found = scan.Files[index];
        ListedFolder::Entry& entry = folder.Entries[index];
        if (found.Origin >= 0)
            entry = std::move(former[found.Origin]);
        const CustomFilePtr& file = entry.File;
        // This has to look at the old flag before the next statement overwrites it.
        if (file && entry.IsUnfinished && found.IsUnfinished == false)
            result.Finished.push_back(file);
        entry.IsUnfinished = found.IsUnfinished.value_or(entry.IsUnfinished);
        if (file && found.IsRenamed) {
            // After a rename of our own the path is right already, or even a step ahead.
            if (file->File()->PathBytes() == PathInFolder(*folder.Folder, (*formerNames)[found.Origin]))
                file->File()->SetPath(PathInFolder(*folder.Folder, (*scan.Names)[index]));
            file->ClearCachedFileProperties();
            isArriving[index] = true;
            result.Renamed.push_back(file);
        }
        if (file && (found.IsWritten || scan.IsIncomplete))
            result.Written.push_back(file);
    }

    // A name that is new to the folder may be listed already: as a copy that we made, or after a rename of our own
    // that no watch saw.
    std::unordered_map<std::string, CustomFilePtr*> listedByPath;
    // The map points into `looseFiles` and `former`, so neither may change size until the loop
    // below is done. The first offer of a path wins, which puts loose files ahead of former
    // entries.
    const auto offer = [&](CustomFilePtr& file) {
        if (file)
            listedByPath.emplace(file->File()->PathBytes(), &file);
    };
    std::ranges::for_each(looseFiles, offer);
    std::ranges::for_each(former, offer, &ListedFolder::Entry::File);

    auto nextNewFile = newFiles.begin();
    for (std::size_t index = 0; index < scan.Files.size(); ++index) {
        ListedFolder::Entry& entry = folder.Entries[index];
        if (entry.File || entry.IsExcluded)
            continue;
        // A new file takes the next of `newFiles`, so there must be one for each origin below
        // zero. A known file without a record left the list without being excluded, and gets a
        // fresh one.
        entry.File = scan.Files[index].Origin < 0 ? std::move(*nextNewFile++)
                                                  : MakeFileRecord(folder.Folder, (*scan.Names)[index]);
        const auto listed =
            listedByPath.empty() ? listedByPath.end() : listedByPath.find(entry.File->File()->PathBytes());
        // The listed record replaces the fresh one and is not marked as arriving, so it stays
        // where it is in the list. Moving it out also keeps it from being counted as leaving.
        if (listed != listedByPath.end())
            entry.File = std::move(*listed->second);
        else
            isArriving[index] = result.HasAdded = true;
    }
    std::erase(looseFiles, nullptr);
    for (ListedFolder::Entry& entry : former) {
        if (entry.File)
            leaving.push_back(std::move(entry.File));
    }
}

// Makes one group of each run of arrivals between files that stay. For A, n1, n2, B, n3 that is n1
// and n2 after A, and n3 after B. Entries without a file do not break a run.
std::vector<InsertFilesGroup> FolderUpdate::GroupArrivals() const {
    std::vector<InsertFilesGroup> groups;
    const CustomFilePtr* staying = nullptr;
    bool isGroupOpen = false;
    for (std::size_t index = 0; index < folder.Entries.size(); ++index) {
        const CustomFilePtr& file = folder.Entries[index].File;
        if (!file)
            continue;
        if (isArriving[index]) {
            if (!std::exchange(isGroupOpen, true))
                groups.push_back({{staying ? *staying : nullptr, false}, {}});
            groups.back().Files.push_back(file);
        } else {
            // The run before the first staying file had nothing to follow, so it is placed in
            // front of that file instead.
            if (!staying && isGroupOpen)
                groups.front().Place = {file, true};
            staying = &file;
            isGroupOpen = false;
        }
    }
    if (!staying && isGroupOpen)
        groups.front().Place = source.PlaceOfEmptyFolder(folder);
    return groups;
}

} // namespace Vistaloom
