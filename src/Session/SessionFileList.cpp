/*
 * Keeps a session's files in a given and an ordered list, which hold the same files, and derives
 * the filtered view from the ordered one. A change to the ordered list is followed by
 * `filter.Invalidate()`, as the view would otherwise be stale. A removal tells listeners while the
 * old places still exist, takes the files out, moves the current file, and destroys the records
 * last. Changes of the current file and unloads pass through deferrals, which merge several into
 * one signal.
 */
#include "Session/SessionFileList.h"

#include "Storage/CustomStorageFileMediaLoader.h"

#include <algorithm>

namespace Vistaloom {

SessionFileList::SessionFileList(CustomStorageFileMediaLoader& loader) : loader(loader) {
    connect(&loader, &CustomStorageFileMediaLoader::MediaSourceUnloaded, this, [this](const CustomFilePtr& file) {
        unannouncedUnloads.push_back(file);
        AnnounceUnloads();
    });
}

void SessionFileList::SetFilter(const SessionFileFilterOptions& options, AllowedFileTypes newAllowedTypes) {
    if (options == filter.FilterOptions() && newAllowedTypes == allowedTypes)
        return;
    allowedTypes = newAllowedTypes;
    filter.SetFilterOptions(options, allowedTypes.IsVideoEnabled);
    CorrectCurrentFileToMatchFilter();
    Q_EMIT FilterChanged();
}

void SessionFileList::HandleFlagsChanged() {
    if (filter.FilterOptions().FlaggedFilter == FlaggedFilterOption::None)
        return;
    filter.Invalidate();
    CorrectCurrentFileToMatchFilter();
    Q_EMIT FilterChanged();
}

// With no anchor file, "before" means the end and "after" the start. An anchor that is not listed
// also means the end. For an anchor at index 3 the result is 3, or 4 if the place is after it.
std::size_t SessionFileList::GivenIndexOf(const InsertFileData& place) const {
    if (!place.InsertFile)
        return place.InsertBefore ? given.Size() : 0;
    const int index = given.IndexOf(place.InsertFile);
    if (index < 0)
        return given.Size();
    return place.InsertBefore ? index : index + 1;
}

CustomFilePtr SessionFileList::FileBefore(const InsertFileData& place) const {
    const std::size_t index = GivenIndexOf(place);
    return index > 0 ? given.Files()[index - 1] : nullptr;
}

void SessionFileList::Insert(const std::vector<InsertFilesGroup>& groups, CustomFileAddedGroup addedGroup,
                             const ListedSource* owner) {
    const bool wasEmpty = given.IsEmpty();
    // An empty list has no chosen order left to keep, so the first files start in the given order.
    isInGivenOrder |= wasEmpty;
    CustomFileList moving;
    for (const InsertFilesGroup& group : groups) {
        for (const CustomFilePtr& file : group.Files) {
            if (given.Contains(file)) {
                moving.push_back(file);
                continue;
            }
            file->AddedGroup = addedGroup;
            file->RandomOrder = NextRandomOrder();
            file->SetMediaLoader(&loader);
            file->TrackMemoryUsage();
            if (!isInGivenOrder)
                ordered.Append(file);
        }
    }
    if (!moving.empty()) {
        // Sorted while the files still have their given indexes, since listeners are promised the
        // given order.
        std::ranges::sort(moving, {}, [&](const CustomFilePtr& file) { return given.IndexOf(file); });
        Q_EMIT FilesLeaving(moving);
        given.Remove(moving);
    }

    std::vector<IndexedFileList::Block> blocks;
    for (const InsertFilesGroup& group : groups) {
        if (group.Files.empty())
            continue;
        // The indexes are taken after the moving files have left and before a block goes in, so
        // they refer to the same shortened list.
        blocks.push_back({GivenIndexOf(group.Place), group.Files});
        Q_EMIT FilesInserting(FileBefore(group.Place), group.Files, owner);
    }
    given.Insert(blocks);
    if (isInGivenOrder) {
        // Outside the given order this is skipped: moved files keep their ordered places, and new
        // ones were appended above.
        ordered.Remove(moving);
        ordered.Insert(blocks);
    }
    filter.Invalidate();
    if (wasEmpty != given.IsEmpty())
        Q_EMIT HasFilesChanged();
}

CustomFileList SessionFileList::Remove(const CustomFileList& files, bool explicitlyRemoved) {
    // Marking by index puts the result in the given order and counts a file that was passed twice
    // only once.
    std::vector<bool> isLeaving(given.Size());
    bool takesUnlistedCurrentFile = false;
    for (const CustomFilePtr& file : files) {
        if (const int index = given.IndexOf(file); index >= 0)
            isLeaving[index] = true;
        else if (file && file == currentFile)
            takesUnlistedCurrentFile = true;
    }
    CustomFileList removed;
    for (std::size_t index = 0; index < isLeaving.size(); ++index) {
        if (isLeaving[index])
            removed.push_back(given.Files()[index]);
    }
    if (removed.empty() && !takesUnlistedCurrentFile)
        return {};

    Q_EMIT FilesLeaving(removed);
    // Found before the files are taken out, because the search needs their places in the filtered
    // list.
    auto nextCurrentFile = takesUnlistedCurrentFile ? nullptr : CurrentFileAfterRemoving(removed);
    given.Remove(removed);
    ordered.Remove(removed);
    filter.Invalidate();
    // An opened file is shown before its folder has been listed, and can be deleted that early.
    if (takesUnlistedCurrentFile)
        removed.push_back(currentFile);
    FinishRemoval(removed, std::move(nextCurrentFile), explicitlyRemoved);
    return removed;
}

// Looks forward from the current file, then backward, for one that stays. If A B C D are shown and
// B is current, removing B and C gives D; removing B, C and D gives A. A current file that the
// filter hides has no place to search from, so the result is null.
CustomFilePtr SessionFileList::CurrentFileAfterRemoving(const CustomFileList& leaving) const {
    if (std::ranges::find(leaving, currentFile) == leaving.end())
        return currentFile;
    const IndexedFileList& shown = Filtered();
    const int current = shown.IndexOf(currentFile);
    if (current < 0)
        return nullptr;

    std::vector<bool> isLeaving(shown.Size());
    for (const CustomFilePtr& file : leaving) {
        if (const int index = shown.IndexOf(file); index >= 0)
            isLeaving[index] = true;
    }
    for (std::size_t index = current; index < shown.Size(); ++index) {
        if (!isLeaving[index])
            return shown.Files()[index];
    }
    for (int index = current; index >= 0; --index) {
        if (!isLeaving[index])
            return shown.Files()[index];
    }
    return nullptr;
}

CustomFileList SessionFileList::Clear(bool explicitlyRemoved) {
    // Held over the whole method, so that unloads from the cancellation join those of the removal
    // in one signal.
    const auto unloadsDeferred = unloadDeferrals.GetDeferral();
    loader.CancelAllFileDataLoading();
    const CustomFileList removed = given.Files();
    Q_EMIT FilesLeaving(removed);
    given.Clear();
    ordered.Clear();
    filter.Invalidate();
    // Cleared here as well, because `FinishRemoval` does not touch it when there was no current
    // file.
    currentFileWaiting = nullptr;
    FinishRemoval(removed, nullptr, explicitlyRemoved);
    return removed;
}

void SessionFileList::FinishRemoval(const CustomFileList& removed, CustomFilePtr nextCurrentFile,
                                    bool explicitlyRemoved) {
    const auto unloadsDeferred = unloadDeferrals.GetDeferral();
    {
        // The current file moves first, so that no listener finds a removed file current, and is announced last.
        const auto currentFileDeferred = DeferCurrentFileChanged();
        if (nextCurrentFile != currentFile)
            SetCurrentFile(std::move(nextCurrentFile));
        if (given.IsEmpty() && !removed.empty())
            Q_EMIT HasFilesChanged();
        Q_EMIT FilesRemoved(removed, explicitlyRemoved);
    }
    // The inner block has ended, so the new current file has been announced, unless a caller
    // defers that, before a record is unloaded and destroyed.
    for (const CustomFilePtr& file : removed) {
        loader.UnloadAllDataForFile(file);
        file->Destroy();
    }
}

// A position tells where a given file now stands in the ordered list: given A B C and ordered C A
// B make 1, 2, 0. Both lists must hold the same files, or a position would be negative.
void SessionFileList::RestoreGivenOrder() {
    std::vector<int> positions;
    positions.reserve(given.Size());
    for (const CustomFilePtr& file : given.Files())
        positions.push_back(ordered.IndexOf(file));
    ordered.Rearrange(positions);
    isInGivenOrder = true;
    filter.Invalidate();
}

// Say the snapshot is A B C and the permutation 2, 0, 1, but A has left and D has come, so the
// list is B C D. C is found at 1, A is skipped, B is at 0 and D follows at 2; the result is C B D.
// The permutation must not repeat an index, or a position would occur twice.
void SessionFileList::SetOrder(const CustomFileList& snapshot, std::span<const int> permutation) {
    std::vector<int> positions;
    positions.reserve(ordered.Size());
    std::vector<bool> isPlaced(ordered.Size());
    for (const int index : permutation) {
        if (const int position = ordered.IndexOf(snapshot[index]); position >= 0) {
            positions.push_back(position);
            isPlaced[position] = true;
        }
    }
    for (std::size_t position = 0; position < isPlaced.size(); ++position) {
        if (!isPlaced[position])
            positions.push_back(int(position));
    }
    ordered.Rearrange(positions);
    isInGivenOrder = false;
    filter.Invalidate();
}

void SessionFileList::RegenerateRandomOrders() {
    for (const CustomFilePtr& file : given.Files())
        file->RandomOrder = NextRandomOrder();
}

std::optional<int> SessionFileList::CurrentFileOrderedIndex() const {
    const int index = ordered.IndexOf(currentFile);
    return index >= 0 ? std::optional(index) : std::nullopt;
}

void SessionFileList::SetCurrentFile(CustomFilePtr file) {
    // Compared before the move empties `file`. Setting the same file again neither makes a choice
    // nor withdraws an earlier one.
    wasCurrentFileChosen |= file != currentFile;
    ChangeCurrentFile(std::move(file));
}

void SessionFileList::SetCurrentFileAndSelection(CustomFilePtr file) {
    // The deferral ends after the selection signal, so listeners get that one before
    // `CurrentFileChanged`.
    const auto deferred = DeferCurrentFileChanged();
    const bool changes = file != currentFile;
    SetCurrentFile(file);
    if (changes)
        Q_EMIT SelectionFollowRequested(file);
}

void SessionFileList::SuggestCurrentFile(CustomFilePtr file) {
    // Bypasses `SetCurrentFile`, so that a suggestion does not count as a choice and a later one
    // can replace it.
    if (!IsCurrentFileChosen())
        ChangeCurrentFile(std::move(file));
}

void SessionFileList::CorrectCurrentFileToMatchFilter() {
    if (currentFile) {
        if (filter.FileMatchesFilter(*currentFile))
            return;
        const auto deferred = DeferCurrentFileChanged();
        auto excluded = currentFile;
        SetCurrentFile(filter.GetClosestFileMatchingFilter(excluded));
        // Must follow `SetCurrentFile`, which clears the waiting file. The excluded file can then
        // return once the filter shows it again.
        if (!currentFile)
            currentFileWaiting = std::move(excluded);
    } else if (!Filtered().IsEmpty()) {
        SetCurrentFile(Filtered().Contains(currentFileWaiting) ? currentFileWaiting : Filtered().Files().front());
    }
}

void SessionFileList::ChangeCurrentFile(CustomFilePtr file) {
    currentFileWaiting = nullptr;
    if (file == currentFile)
        return;
    currentFile = std::move(file);
    isCurrentFileUnannounced = true;
    AnnounceCurrentFile();
}

void SessionFileList::AnnounceCurrentFile() {
    // The flag is cleared before the signal, so a listener that changes the file again causes a
    // new announcement. While deferred, it stays set.
    if (!currentFileDeferrals.IsDeferred() && std::exchange(isCurrentFileUnannounced, false))
        Q_EMIT CurrentFileChanged();
}

void SessionFileList::AnnounceUnloads() {
    if (!unloadDeferrals.IsDeferred() && !unannouncedUnloads.empty())
        Q_EMIT MediaSourcesUnloaded(std::exchange(unannouncedUnloads, {}));
}

} // namespace Vistaloom
