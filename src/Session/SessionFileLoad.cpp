/*
 * Reads files and folders on pool workers and adds them block by block to a session's list on the
 * interface thread. `place` moves behind what has been added, so that the next source follows the
 * last. `awaitedFile` is the caller's own record for the wanted path; when reading meets that
 * path, it replaces the new record, so that the current file is the object the caller holds. A
 * result from a worker is used only after a check for cancellation. A folder goes to the watcher
 * as a source once its whole tree has been read.
 */
#include "Session/SessionFileLoad.h"

#include "Platform/FolderLinkGuard.h"
#include "Platform/Guid.h"
#include "Platform/Pool.h"
#include "Session/Watching/CustomStorageItemsWatcher.h"

#include <algorithm>

namespace Vistaloom {
namespace {

/// The first block is small, so that there is something to show at once. The largest takes the list a few milliseconds.
constexpr std::size_t FirstBlockSize = 64;
constexpr std::size_t MaxBlockSize = 16384;

// Sizes run 64, 256, 1024, 4096, 16384 and then stay there.
std::size_t NextBlockSize(std::size_t size) {
    return std::min(size * 4, MaxBlockSize);
}

// Gives one record for each name, in the same order; `LoadFolderFiles` pairs records and entries
// by index.
CustomFileList MakeRecords(const StorageFolderPtr& folder, std::span<const std::string> names) {
    CustomFileList records;
    records.reserve(names.size());
    for (const std::string& name : names)
        records.push_back(MakeFileRecord(folder, name));
    return records;
}

CustomFileList MakeRecords(const std::vector<StorageFilePtr>& files, AllowedFileTypes types) {
    CustomFileList records;
    for (const StorageFilePtr& file : files) {
        // The type is checked first, which spares a file system query for files that would be
        // dropped anyway. The result can be shorter than the input.
        const auto status = types.Admits(file->PathBytes()) ? TryGetFileStatus(file->Path()) : std::nullopt;
        if (status && status->IsRegularFile)
            records.push_back(std::make_shared<CustomFile>(file));
    }
    return records;
}

} // namespace

// `place` and `awaitedFile` read the member, because the parameter has been moved from; the member
// must therefore be declared before them.
SessionFileLoad::SessionFileLoad(const Dispatcher& dispatcher, Context context, LoadFilesOptions options)
    : TaskOwner(dispatcher),
      context(std::move(context)),
      options(std::move(options)),
      place(this->options.InsertData),
      awaitedFile(this->options.DesiredCurrentFile) {}

// Adjacent files are gathered into runs that share blocks: file, file, folder, file gives a run of
// two, the folder, and a run of one. An empty run means that the item is a folder.
Task<> SessionFileLoad::LoadItems(std::vector<StorageItemPtr> items) {
    for (auto item = items.begin(); item != items.end() && !IsCanceled();) {
        std::vector<StorageFilePtr> run;
        for (; item != items.end() && (*item)->IsFile(); ++item)
            run.push_back(std::static_pointer_cast<StorageFile>(*item));
        if (!run.empty()) {
            co_await LoadLooseFiles(std::move(run));
        } else {
            using enum FileOrFolderQueryType;
            co_await LoadSource(std::static_pointer_cast<StorageFolder>(*item++),
                                options.IncludeSubfolders ? FoldersQuery : FilesQuery);
        }
    }
    SettleCurrentFile();
}

Task<> SessionFileLoad::LoadNeighbors(StorageFolderPtr folder) {
    auto type = FileOrFolderQueryType::NeighboringFilesQuery;
    // A wanted file that is not directly in `folder` is looked for in its own parent, whose files
    // are then read instead.
    if (awaitedFile && DesiredNameIn(*folder).empty() && awaitedFile->File()->Parent()) {
        folder = awaitedFile->File()->Parent();
        type = FileOrFolderQueryType::FilesQuery;
    }
    co_await LoadSource(std::move(folder), type);

    if (awaitedFile && !IsCanceled() && context.List.AllowedTypes().Admits(awaitedFile->File()->PathBytes())) {
        // Cleared before `Insert`, which does not look for the wanted file while it is still
        // awaited.
        const CustomFilePtr file = std::exchange(awaitedFile, nullptr);
        Insert(loaded.empty() ? place : InsertFileData{loaded.front(), true}, {file},
               CustomFileAddedGroup::NeighboringFilesQuery);
        context.Watcher.HandleLooseFilesAdded({file});
        loaded.insert(loaded.begin(), file);
    }
    SettleCurrentFile();
}

Task<> SessionFileLoad::LoadLooseFiles(std::vector<StorageFilePtr> files) {
    Announce(int(files.size()));
    std::size_t size = FirstBlockSize;
    for (auto next = files.begin(); next != files.end(); size = NextBlockSize(size)) {
        const auto count = std::min(std::ptrdiff_t(size), files.end() - next);
        CustomFileList block =
            co_await RunOnPool([part = std::vector(next, next + count), types = context.List.AllowedTypes()] {
                return MakeRecords(part, types);
            });
        if (IsCanceled())
            co_return;
        next += count;

        for (CustomFilePtr& file : block) {
            if (awaitedFile && file->File()->PathBytes() == awaitedFile->File()->PathBytes())
                file = std::exchange(awaitedFile, nullptr);
        }
        if (!block.empty()) {
            Insert(place, block, CustomFileAddedGroup::Single);
            place = {block.back(), false};
            std::ranges::move(block, std::back_inserter(loaded));
        }
        // Counts the skipped files too, since they were announced; otherwise `Remaining` would not
        // come down to zero.
        CountAsRead(int(count));
    }
}

Task<> SessionFileLoad::LoadSource(StorageFolderPtr folder, FileOrFolderQueryType type) {
    const auto source = std::make_shared<ListedSource>();
    source->Key = Guid::NewGuid().ToString();
    source->QueryType = type;
    if (type == FileOrFolderQueryType::FoldersQuery)
        source->Links = std::make_shared<FolderLinkGuard>(folder->Path());
    source->Root = context.Watcher.CreateFolder(std::move(folder));

    const std::size_t first = loaded.size();
    const bool exists = co_await LoadFolder(source, source->Root);
    if (!exists || IsCanceled())
        co_return;
    // `first` is where this source's files begin in `loaded`. If it brought none, the file before
    // the place where they would have gone is taken.
    source->PreviousFile = context.List.FileBefore(first < loaded.size() ? InsertFileData{loaded[first], true} : place);
    context.Watcher.AddSource(source);
}

Task<bool> SessionFileLoad::LoadFolder(ListedSourcePtr source, ListedFolderPtr folder) {
    auto request = FolderScanRequest::For(*folder, *source, context.List.AllowedTypes());
    request.WantedName = DesiredNameIn(*folder->Folder);
    const auto [scan, desiredIndex] = co_await RunOnPool([request] {
        FolderScan scan = ScanFolder(request);
        const auto desired = std::ranges::find(*scan.Names, request.WantedName);
        const int index = desired == scan.Names->end() ? -1 : int(desired - scan.Names->begin());
        return std::pair(std::move(scan), index);
    });
    if (IsCanceled())
        co_return false;
    folder->Names = scan.Names;
    folder->Entries.resize(scan.Names->size());
    Announce(int(scan.Names->size()));

    // Subfolders are read before the folder's own files, so their files come first in the list.
    for (const FolderScan::Subfolder& found : scan.Subfolders) {
        const auto subfolder =
            context.Watcher.CreateFolder(std::make_shared<StorageFolder>(PathInFolder(*folder->Folder, found.Name)));
        folder->Subfolders.push_back(subfolder);
        co_await LoadFolder(source, subfolder);
        if (IsCanceled())
            co_return false;
    }
    // The index is passed on only while the file is still awaited; otherwise `LoadFolderFiles`
    // would put a null into the block.
    co_await LoadFolderFiles(folder, awaitedFile ? desiredIndex : -1, source->AddedGroup());
    co_return scan.Result != FolderListing::Outcome::NotFound;
}

// Blocks alternate after and before the listed range until it covers the folder. With 1000 files
// and the wanted one at 500, they are 468 to 532, 212 to 468, 532 to 1000 and 0 to 212, the end
// excluded.
Task<> SessionFileLoad::LoadFolderFiles(ListedFolderPtr folder, int desiredIndex, CustomFileAddedGroup group) {
    std::vector<ListedFolder::Entry>& entries = folder->Entries;
    const std::size_t count = entries.size();
    if (count == 0)
        co_return;
    EstimateCurrentIndex(desiredIndex);

    // The entries from `low` up to `high` are listed. The first block has the desired file in its middle.
    const int middle = options.SetCurrentFileToFirst ? 0 : desiredIndex;
    // The lower limit of 0 also covers an index of -1, which means that no file is wanted here.
    std::size_t low = std::max(0, middle - int(FirstBlockSize / 2));
    std::size_t high = low;
    bool forward = true;
    for (std::size_t size = FirstBlockSize; high - low < count; size = NextBlockSize(size), forward = !forward) {
        // A side that has run out gives its turn to the other.
        forward = high < count && (forward || low == 0);
        const std::size_t begin = forward ? high : low - std::min(low, size);
        const std::size_t end = forward ? std::min(count, high + size) : low;
        CustomFileList block = co_await RunOnPool([item = folder->Folder, names = folder->Names, begin, end] {
            return MakeRecords(item, std::span(*names).subspan(begin, end - begin));
        });
        // Leaves the loop rather than the method, so that the blocks already listed are still
        // recorded in `loaded`.
        if (IsCanceled())
            break;

        if (std::cmp_greater_equal(desiredIndex, begin) && std::cmp_less(desiredIndex, end))
            block[desiredIndex - begin] = std::exchange(awaitedFile, nullptr);
        Insert(low == high ? place : InsertFileData{entries[forward ? high - 1 : low].File, !forward}, block, group);
        for (std::size_t index = begin; index < end; ++index)
            entries[index].File = std::move(block[index - begin]);
        low = std::min(low, begin);
        high = std::max(high, end);
        CountAsRead(int(end - begin));
    }

    // Blocks can arrive out of order, so `loaded` is extended only now, in the folder's order.
    for (std::size_t index = low; index < high; ++index)
        loaded.push_back(entries[index].File);
    if (high > low)
        place = {loaded.back(), false};
}

void SessionFileLoad::Insert(InsertFileData where, const CustomFileList& block, CustomFileAddedGroup group) {
    SessionFileList& list = context.List;
    list.Insert({{std::move(where), block}}, group);

    // In another order the first file read need not be the first one shown, so that choice is left
    // until the list has been ordered.
    const bool wantsFirst = options.SetCurrentFileToFirst && context.IsOrderGiven;
    if (hasSetCurrentFile || (!wantsFirst && awaitedFile))
        return;
    const auto chosen = std::ranges::find_if(block, [&](const CustomFilePtr& file) {
        return (wantsFirst || file == options.DesiredCurrentFile) && list.Filter().FileMatchesFilter(*file);
    });
    if (chosen != block.end()) {
        // Set even if the list declines the suggestion because of a choice made meanwhile; later
        // blocks then suggest nothing.
        hasSetCurrentFile = true;
        list.SuggestCurrentFile(*chosen);
    }
}

void SessionFileLoad::EstimateCurrentIndex(int desiredIndex) {
    const SessionFileList& list = context.List;
    if (list.IsCurrentFileChosen() || hasSetCurrentFile || (!options.SetCurrentFileToFirst && desiredIndex < 0))
        return;
    // If the file before `place` is at 9 and the wanted one is at 5 in its folder, the estimate is
    // 10 + 5 = 15.
    const int start = list.Given().IndexOf(list.FileBefore(place)) + 1;
    context.State.EstimatedCurrentFileOrderedIndex =
        context.IsOrderGiven ? std::optional(start + (options.SetCurrentFileToFirst ? 0 : desiredIndex)) : std::nullopt;
}

// Covers a wanted file that was not met or that the filter hides, by suggesting the closest one
// that is shown.
void SessionFileLoad::SettleCurrentFile() {
    if (hasSetCurrentFile)
        return;
    if (auto closest = context.List.Filter().GetClosestFileMatchingFilter(options.DesiredCurrentFile))
        context.List.SuggestCurrentFile(std::move(closest));
}

// The path rebuilt from the folder and the file's name must equal the file's path, so a file
// /a/b/c.jpg yields no name for the folder /a.
std::string SessionFileLoad::DesiredNameIn(const StorageFolder& folder) const {
    if (!awaitedFile)
        return {};
    const std::string name = awaitedFile->File()->Path().filename();
    return PathInFolder(folder, name) == awaitedFile->File()->PathBytes() ? name : std::string();
}

void SessionFileLoad::Announce(int count) {
    context.State.Progress.Total += count;
    context.State.Progress.Remaining += count;
}

void SessionFileLoad::CountAsRead(int count) {
    context.State.Progress.Remaining -= count;
    context.ReportProgress();
}

} // namespace Vistaloom
