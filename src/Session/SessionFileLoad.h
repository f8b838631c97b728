#pragma once

#include "Platform/Task.h"
#include "Session/Watching/FolderScan.h"

namespace Vistaloom {

class CustomStorageItemsWatcher;
class SessionFileList;

/// What the window can show of the loads that are queued or running.
struct SessionLoadState {
    SessionProgress Progress;
    /// Where the current file will be once all is listed; none when that is not known.
    std::optional<int> EstimatedCurrentFileOrderedIndex;
};

/// One run of reading files and folders into a session's list. Workers read, sort and make the records; the list
/// grows block by block, in each folder outward from the file that is to be shown. Interface thread.
class SessionFileLoad : public TaskOwner {
public:
    struct Context {
        SessionFileList& List;
        CustomStorageItemsWatcher& Watcher;
        SessionLoadState& State;
        CancellationToken Cancellation;
        /// Whether the list will stay in the order in which it is read.
        bool IsOrderGiven;
        /// Called after each block.
        std::function<void()> ReportProgress;
    };

    SessionFileLoad(const Dispatcher& dispatcher, Context context, LoadFilesOptions options);

    /// Files and folders, in their order. What is missing or of another type is skipped.
    Task<> LoadItems(std::vector<StorageItemPtr> items);
    /// The files beside the desired one, which is listed even if the folder cannot be read.
    Task<> LoadNeighbors(StorageFolderPtr folder);

    /// What has been listed, in the given order.
    const CustomFileList& Loaded() const { return loaded; }

private:
    Task<> LoadLooseFiles(std::vector<StorageFilePtr> files);
    Task<> LoadSource(StorageFolderPtr folder, FileOrFolderQueryType type);
    Task<bool> LoadFolder(ListedSourcePtr source, ListedFolderPtr folder);
    Task<> LoadFolderFiles(ListedFolderPtr folder, int desiredIndex, CustomFileAddedGroup group);
    void Insert(InsertFileData where, const CustomFileList& block, CustomFileAddedGroup group);
    void EstimateCurrentIndex(int desiredIndex);
    void SettleCurrentFile();
    std::string DesiredNameIn(const StorageFolder& folder) const;
    void Announce(int count);
    void CountAsRead(int count);
    bool IsCanceled() const { return context.Cancellation.IsCancellationRequested(); }

    const Context context;
    const LoadFilesOptions options;
    /// Where the next source goes.
    InsertFileData place;
    CustomFileList loaded;
    /// Null once it has been met.
    CustomFilePtr awaitedFile;
    bool hasSetCurrentFile = false;
};

} // namespace Vistaloom
