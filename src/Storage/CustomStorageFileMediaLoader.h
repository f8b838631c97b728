// Every request of a window for a part of a file, or for a thumbnail, passes through its one loader, which serves them
// by priority within fixed limits and a memory budget, retries them, and announces the results. Interface thread.
//
// A part that is already loaded is answered inside the call that asks for it, so connect before asking. Listeners may
// call the loader, and may destroy it: that stops its loads and cancels the tasks that wait for them. No record given
// to it is null, except where that is said.
#pragma once

#include "MediaSources/LoadMediaOptions.h"
#include "Platform/Dispatcher.h"
#include "Settings/Model/SessionOptions.h"
#include "Storage/FileLoadOptions.h"

#include <QObject>

namespace Vistaloom {

class AppCustomMemoryManager;
class FileLoadScheduler;

struct CustomStorageFileMediaLoaderSettings {
    /// Starts nothing while anything is loading.
    bool DisableParallelFileReads = false;
    CustomImageRenderMode ImageRenderMode = CustomImageRenderMode::CanvasBitmap;
    RawFilePreviewOption RawFilePreview = RawFilePreviewOption::None;
};

class CustomStorageFileMediaLoader : public QObject {
    Q_OBJECT

public:
    /// Asked as each media load starts.
    using MediaOptionsGenerator = std::function<LoadMediaOptions(const CustomFilePtr&)>;

    CustomStorageFileMediaLoader(const Dispatcher& dispatcher, MediaOptionsGenerator mediaOptions);
    /// Budgets against `memory` in place of the application's figures.
    CustomStorageFileMediaLoader(const Dispatcher& dispatcher, MediaOptionsGenerator mediaOptions,
                                 AppCustomMemoryManager& memory);
    ~CustomStorageFileMediaLoader() override;

    void SetSettings(const CustomStorageFileMediaLoaderSettings& settings);

    /// Supplied by whoever manages effects. A media load with `LoadEffectAssets` awaits it for a file that remembers
    /// effects, so that the image is never shown without them. Its failure is not the image's.
    std::function<Task<>(CustomFilePtr, LoadMediaOptions, CancellationToken)> LoadEffectAssets;
    /// When set, each media load awaits it before reading the file: the way for a test to hold decodes back.
    std::function<Task<>(CustomFilePtr)> BeforeReadingMedia;

    // The two files whose media the limits leave alone. Either may be null.
    const CustomFilePtr& CurrentFile() const;
    void SetCurrentFile(CustomFilePtr file);
    const CustomFilePtr& ExtraAllowedLoadedFile() const;
    void SetExtraAllowedLoadedFile(CustomFilePtr file);

    // Single requests. Queueing starts nothing: queue many, then call `ProcessAwaitingLoadFileData` once.

    /// Properties or media. An equal request of the same owner that is waiting without a cancel test is joined.
    FileLoadDataToken QueueLoadFileData(const CustomFilePtr& file, CustomFilePart part, FileLoadOptions options = {});
    void LoadFileData(const CustomFilePtr& file, CustomFilePart part, FileLoadOptions options = {});
    Task<CustomFileDataLoadResultExtra> LoadFileDataAndWait(const CustomFilePtr& file, CustomFilePart part,
                                                            FileLoadOptions options = {});

    FileLoadDataToken QueueLoadThumbnail(const CustomFileFolderPtr& item, LoadThumbnailDataPtr request,
                                         FileLoadOptions options = {});
    void LoadThumbnail(const CustomFileFolderPtr& item, LoadThumbnailDataPtr request, FileLoadOptions options = {});
    Task<CustomFileDataLoadResultExtra>
    LoadThumbnailAndWait(const CustomFileFolderPtr& item, LoadThumbnailDataPtr request, FileLoadOptions options = {});

    void ProcessAwaitingLoadFileData();
    /// Null tokens and those of requests that have ended are not waited for.
    Task<> WaitForFileLoadDataToComplete(const std::vector<FileLoadDataToken>& tokens);

    // Lists of files. Files that fail or are cancelled count as done. Progress comes at idle priority, in steps of
    // about one per cent, and its last step before the task completes.

    Task<> LoadAllFileDataAsync(std::vector<CustomFilePart> parts, CustomFileList files, FileLoadOptions options = {},
                                FileLoadProgressHandler progress = {});
    Task<> LoadAllBasicPropertiesAsync(CustomFileList files, FileLoadOptions options = {},
                                       FileLoadProgressHandler progress = {});
    Task<> LoadAllExtraPropertiesAsync(CustomFileList files, FileLoadOptions options = {},
                                       FileLoadProgressHandler progress = {});
    Task<> LoadAllBasicAndExtraPropertiesAsync(CustomFileList files, FileLoadOptions options = {},
                                               FileLoadProgressHandler progress = {});

    /// Reads again whatever each file has loaded, and all of the current file, at high priority.
    std::vector<RefreshFileDataForFileResult>
    RefreshFileDataForFiles(const CustomFileList& files, const FileLoadOptions& options, FileLoadOwnerKey mediaOwner);
    /// Loads media ahead of need, the first file by preference, as far as the limits and the memory allow.
    /// The task completes when the requests have been made.
    Task<> LoadFileMediaIfSpace(CustomFileList files, FileLoadOptions options = {});

    // Withdrawing. Waiting requests report `Canceled` in the next pass; decodes that nobody else wants stop at once.

    /// Cancels the owner's requests for all other items, for one part or for all.
    void CancelLoadingIfNotInList(const CustomFileList& keep, FileLoadOwnerKey owner,
                                  std::optional<CustomFilePart> part = {});
    void CancelLoadingIfNotInItems(const std::vector<CustomFileFolderPtr>& keep, FileLoadOwnerKey owner,
                                   std::optional<CustomFilePart> part = {});
    /// A decode of the current file that has begun runs to its end.
    void CancelAllFileDataLoading();
    void UnloadMediaIfNotInList(const CustomFileList& keep);
    void UnloadAllDataForFile(const CustomFilePtr& file);

    // Memory, in bytes.

    void TryMakeSpace(std::int64_t spaceNeeded, bool keepCurrentFile);
    void ReduceMemoryUsageToLimit(std::int64_t newLimit);
    /// The reserve that the loader tries to keep free for the next decode.
    std::int64_t DesiredMemoryRemaining() const;
    CustomFileList GetLoadedMediaFiles() const;

    bool IsLoadingFileData() const;
    /// A null owner matches every owner.
    bool IsFileDataAwaitingLoad(const CustomFilePtr& file, CustomFilePart part, FileLoadOwnerKey owner,
                                CustomFileLoadDataPriority minPriority, CustomFileDataRefreshType minRefresh,
                                bool requireShouldCancelIsNull) const;
    /// Nothing once the request has ended.
    static std::optional<FileLoadDataStatus> GetActiveFileLoadDataStatus(const FileLoadDataToken& token);

    static TimeSpan GetSuggestedMediaSystemPreviewTimeout(const CustomFile& file);
    static TimeSpan GetSuggestedMediaSystemFallbackTimeout(const CustomFile& file);
    static TimeSpan GetSuggestedSystemThumbnailTimeout(const ICustomFileFolder& item, bool isFallbackAllowed);

Q_SIGNALS:
    void FileDataPartiallyLoaded(const Vistaloom::CustomFileDataLoadResultExtra& result);
    void IsLoadingFileDataChanged();
    void BeforeSwitchThumbnailLoadType(Vistaloom::SwitchThumbnailLoadTypeEventArgs& args);
    void AfterSwitchThumbnailLoadType(const Vistaloom::SwitchThumbnailLoadTypeEventArgs& args);

    // On behalf of the records whose `MediaLoader` this is.
    void MediaSourceUnloaded(const Vistaloom::CustomFilePtr& file);
    void EffectChainAssetLoaderChanged(const Vistaloom::CustomFilePtr& file);

private:
    /// For calls that reach listeners, which may destroy the loader.
    std::shared_ptr<FileLoadScheduler> HeldScheduler() const { return scheduler; }

    const Dispatcher& dispatcher;
    std::shared_ptr<FileLoadScheduler> scheduler;
};

} // namespace Vistaloom
