// The working part of a media loader: takes requests in, starts them when their turn and the limits allow, and
// delivers their results. Interface thread.
//
// Any callback or signal may queue, withdraw or unload anything, or destroy the loader. So whoever calls in holds a
// reference for the length of the call, and a scheduler that has been closed meanwhile just does nothing more.
#pragma once

#include "Platform/CoalescingLoop.h"
#include "Storage/CustomStorageFileMediaLoader.h"
#include "Storage/Loading/FileLoadQueue.h"
#include "Storage/Loading/MediaMemoryBudget.h"

namespace Vistaloom {

/// Files for which an operation is going to queue requests. Those that are withdrawn first become null.
struct PlannedFileLoads {
    CustomFileList Files;
    std::vector<CustomFilePart> Parts;
    FileLoadOwnerKey Owner = nullptr;
};

class FileLoadScheduler : public std::enable_shared_from_this<FileLoadScheduler> {
public:
    /// Tells whether an owner's request for a part of an item is to be withdrawn.
    using Selector = std::function<bool(FileLoadOwnerKey, CustomFilePart, const ICustomFileFolder*)>;

    FileLoadScheduler(CustomStorageFileMediaLoader& loader, const Dispatcher& dispatcher,
                      CustomStorageFileMediaLoader::MediaOptionsGenerator mediaOptions, AppCustomMemoryManager& memory);
    /// Stops all loads and drops all requests, without a word to anybody.
    void Close();

    CustomStorageFileMediaLoaderSettings Settings;
    MediaMemoryBudget& Budget() { return budget; }
    bool IsLoading() const { return !running.empty(); }

    FileLoadDataToken QueueFileData(const CustomFilePtr& file, CustomFilePart part, FileLoadOptions options);
    FileLoadDataToken QueueThumbnail(const CustomFileFolderPtr& item, LoadThumbnailDataPtr data,
                                     FileLoadOptions options);
    /// Makes the plan subject to `Withdraw` for as long as the caller keeps it.
    std::shared_ptr<PlannedFileLoads> Plan(PlannedFileLoads plan);
    FileLoadRequestPtr FindWaiting(const CustomFile& file, CustomFilePart part, FileLoadOwnerKey owner,
                                   CustomFileLoadDataPriority minPriority, CustomFileDataRefreshType minRefresh,
                                   bool requireShouldCancelIsNull) const;
    /// A decode for `spared` that has begun is not stopped.
    void Withdraw(const Selector& selects, const CustomFile* spared = nullptr);

    /// One pass over the queue. Called from within a pass, it only asks for another.
    void Process();

private:
    LoadPreviewOption ChoosePreviewOption(const CustomFile& file) const;
    void Pass();
    bool TrySettle(const FileLoadRequestPtr& request);
    bool TryAdmit(FileLoadRequest& request) const;
    void Start(const FileLoadRequestPtr& request);
    Task<> RunThumbnail(FileLoadRequestPtr request);
    void Stop(const FileLoadRequest& request) const;

    void HandleResult(const FileLoadRequestPtr& request, CustomFileDataLoadResult result);
    bool TryRetry(const FileLoadRequestPtr& request, const CustomFileDataLoadResult& failure);
    Task<> RequeueAfter(FileLoadRequestPtr request, std::chrono::milliseconds delay);
    bool TrySwitchThumbnailType(FileLoadRequest& request);
    void FollowPreview(const FileLoadRequest& request, const CustomFileDataLoadResult& result);
    bool WakeRequestsFor(const CustomFile& file, CustomFilePart part);
    void Deliver(const FileLoadRequestPtr& request, const CustomFileDataLoadResult& result);
    void AnnounceIsLoading();

    /// Null once closed.
    CustomStorageFileMediaLoader* loader;
    CustomStorageFileMediaLoader::MediaOptionsGenerator mediaOptions;
    FileLoadQueue queue;
    /// Waiting requests that can probably end without their turn, having been withdrawn or loaded by another.
    FileLoadRequestList due;
    FileLoadRequestList running;
    std::vector<std::weak_ptr<PlannedFileLoads>> plans;
    MediaMemoryBudget budget;
    CoalescingLoop idlePasses;
    bool isProcessing = false;
    bool needsAnotherPass = false;
    bool announcedIsLoading = false;
};

} // namespace Vistaloom
