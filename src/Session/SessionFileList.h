#pragma once

#include "Platform/CustomDeferral.h"
#include "Session/AllowedFileTypes.h"
#include "Session/SessionFilteredFilesManager.h"

#include <QObject>

#include <random>

namespace Vistaloom {

class CustomStorageFileMediaLoader;
struct ListedSource;

/// Files that go to one place in the given order.
struct InsertFilesGroup {
    InsertFileData Place;
    CustomFileList Files;
};

/// A session's files in the given, the chosen and the filtered order, and the current file, which it keeps sound
/// while they change. Every operation acts at once; SessionFileManager's queue decides when. Interface thread.
class SessionFileList : public QObject {
    Q_OBJECT

public:
    explicit SessionFileList(CustomStorageFileMediaLoader& loader);

    const IndexedFileList& Given() const { return given; }
    const IndexedFileList& Ordered() const { return ordered; }
    const IndexedFileList& Filtered() const { return filter.Filtered(); }
    const SessionFilteredFilesManager& Filter() const { return filter; }
    AllowedFileTypes AllowedTypes() const { return allowedTypes; }

    void SetFilter(const SessionFileFilterOptions& options, AllowedFileTypes newAllowedTypes);
    void HandleFlagsChanged();

    /// The file that is before `place` in the given order; null at the start.
    CustomFilePtr FileBefore(const InsertFileData& place) const;
    /// A file that is listed already moves, and keeps all it has. Outside the given order, new files wait at the end
    /// of the ordered list for the next ordering. `owner` is the watched source that gains the files, if any.
    void Insert(const std::vector<InsertFilesGroup>& groups, CustomFileAddedGroup addedGroup,
                const ListedSource* owner = nullptr);
    /// Returns those that were listed, in the given order. The current file moves to the next one that remains.
    CustomFileList Remove(const CustomFileList& files, bool explicitlyRemoved);
    CustomFileList Clear(bool explicitlyRemoved);

    bool IsInGivenOrder() const { return isInGivenOrder; }
    void RestoreGivenOrder();
    /// Takes the result of an ordering that began earlier: files that have left since are skipped, and those that
    /// have come since follow at the end.
    void SetOrder(const CustomFileList& snapshot, std::span<const int> permutation);
    void RegenerateRandomOrders();

    const CustomFilePtr& CurrentFile() const { return currentFile; }
    std::optional<int> CurrentFileOrderedIndex() const;
    /// A choice that a running load respects. The file need not be listed yet.
    void SetCurrentFile(CustomFilePtr file);
    /// The same, and a selection, if there is one, follows.
    void SetCurrentFileAndSelection(CustomFilePtr file);
    /// What a load does while it reads: it yields to a choice made since `ForgetCurrentFileChoice`.
    void SuggestCurrentFile(CustomFilePtr file);
    void ForgetCurrentFileChoice() { wasCurrentFileChosen = false; }
    bool IsCurrentFileChosen() const { return wasCurrentFileChosen && currentFile; }
    /// The file becomes current as soon as the filter lets it through.
    void SetCurrentFileWaiting(CustomFilePtr file) { currentFileWaiting = std::move(file); }
    void CorrectCurrentFileToMatchFilter();
    /// However many changes happen meanwhile, one is announced.
    CustomDeferral DeferCurrentFileChanged() { return currentFileDeferrals.GetDeferral(); }

Q_SIGNALS:
    void CurrentFileChanged();
    void SelectionFollowRequested(const CustomFilePtr& file);
    void FilterChanged();
    /// A block is about to be put after `previous` (null at the start).
    void FilesInserting(const CustomFilePtr& previous, const CustomFileList& files,
                        const Vistaloom::ListedSource* owner);
    /// The files, which are in the given order, are about to leave their places. Listeners must not change the list.
    void FilesLeaving(const CustomFileList& files);
    void FilesRemoved(const CustomFileList& files, bool explicitlyRemoved);
    void HasFilesChanged();
    /// One for all the files of a removal.
    void MediaSourcesUnloaded(const CustomFileList& files);

private:
    std::size_t GivenIndexOf(const InsertFileData& place) const;
    CustomFilePtr CurrentFileAfterRemoving(const CustomFileList& leaving) const;
    void FinishRemoval(const CustomFileList& removed, CustomFilePtr nextCurrentFile, bool explicitlyRemoved);
    void ChangeCurrentFile(CustomFilePtr file);
    void AnnounceCurrentFile();
    void AnnounceUnloads();
    double NextRandomOrder() { return std::uniform_real_distribution()(random); }

    CustomStorageFileMediaLoader& loader;
    AllowedFileTypes allowedTypes;
    IndexedFileList given{&CustomFileListIndexes::Given};
    IndexedFileList ordered{&CustomFileListIndexes::Ordered};
    SessionFilteredFilesManager filter{ordered};
    bool isInGivenOrder = true;
    std::mt19937_64 random{std::random_device()()};

    CustomFilePtr currentFile;
    CustomFilePtr currentFileWaiting;
    bool wasCurrentFileChosen = false;
    bool isCurrentFileUnannounced = false;
    CustomDeferralSource currentFileDeferrals{[this] { AnnounceCurrentFile(); }};

    CustomFileList unannouncedUnloads;
    CustomDeferralSource unloadDeferrals{[this] { AnnounceUnloads(); }};
};

} // namespace Vistaloom
