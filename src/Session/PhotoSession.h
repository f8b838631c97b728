#pragma once

#include "Platform/CustomDeferral.h"
#include "Session/AllowedFileTypes.h"
#include "Session/SessionSelection.h"
#include "Settings/Model/AppSettings.h"
#include "Storage/CustomStorageFileMediaLoader.h"

#include <unordered_set>

namespace Vistaloom {

class SessionFileManager;

/// Asks the window how large a file would be shown.
struct MediaLayoutSizeRequestedArgs {
    CustomFilePtr File;
    /// In physical pixels. Left empty, the file is decoded in full.
    std::optional<Vistaloom::Size> Size;
};

/// The session of one window: its settings, its list of files, the current file, the selection and the flags, and the
/// loader of their media. The rest of the window reaches the list only through it. Interface thread.
///
/// Requests that return a task run one at a time, in the order in which they were made, and always complete: with
/// what they had done so far when they are cancelled. The lists that it hands out change as soon as the event loop
/// runs, so copy one to keep it across a `co_await`. Asking for a file's position never searches.
class PhotoSession : public QObject, public TaskOwner {
    Q_OBJECT

public:
    explicit PhotoSession(const Dispatcher& dispatcher);
    ~PhotoSession() override;

    // Settings

    const SessionSettings& Settings() const { return settings; }
    /// The window's copy of the application's settings, with the defaults of new windows.
    const AppSettings& SavedAppSettings() const { return savedAppSettings; }
    /// With `keepOwnChanges`, the groups that this window overrides keep their values.
    void SetSettings(AppSettings appSettings, bool keepOwnChanges);
    void SetCurrentSessionSettings(SessionSettings sessionSettings);

    AllowedFileTypes AllowedTypes() const;
    /// In table order: images, then videos when they are enabled.
    std::vector<std::string> AllowedFileExtensions() const;
    /// Whether a file of this name or path would be listed and shown: of an allowed type that the type filter of the
    /// settings lets through.
    bool ShowsFilesOfTypeOf(std::string_view fileName) const;

    // The list

    const CustomFileList& FilesInGivenOrder() const;
    const CustomFileList& FilesOrdered() const;
    /// What the user steps through.
    const CustomFileList& FilesFiltered() const;
    /// -1 for a file that is not in that list, and for null.
    int GetFileFilteredIndex(const CustomFilePtr& file) const;
    int GetFileOrderedIndex(const CustomFilePtr& file) const;
    /// The records with the paths of these items, in the chosen order.
    CustomFileList GetFilesWithMatchingProperties(const std::vector<StorageItemPtr>& items) const;

    const SessionFileFilterOptions& FilterOptions() const;
    /// The type filter holds until the settings are next applied; the flag filter outlasts them.
    void SetFilterOptions(const SessionFileFilterOptions& options);

    const CustomFilePtr& CurrentFile() const;
    int CurrentFileFilteredIndex() const { return GetFileFilteredIndex(CurrentFile()); }
    /// The file may be null, or one that a load is about to list.
    void SetCurrentFile(CustomFilePtr file, bool select = false);

    SessionSelection& Selection() { return *selection; }
    const SessionSelection& Selection() const { return *selection; }
    const CustomFileList& SelectedFiles() const { return selection->SelectedFiles(); }
    void FlagFiles(const CustomFileList& files) { SetFlags(files, true); }
    void UnflagFiles(const CustomFileList& files) { SetFlags(files, false); }

    // Requests. Each gives the files that it listed or removed.

    /// Files and folders, in their order. An item is only a path: those that lead nowhere are skipped.
    Task<CustomFileList> LoadStorageItemsFromList(std::vector<StorageItemPtr> items, LoadFilesOptions options = {});
    /// The neighbours of an opened file, which is `options.DesiredCurrentFile`. `query` is their folder; if the file
    /// is in another, that one is listed. The file itself is listed in any case.
    Task<CustomFileList> LoadStorageFilesFromQuery(StorageFolderPtr query, LoadFilesOptions options = {});
    /// Files of types that are not allowed are left out.
    Task<CustomFileList> InsertFiles(InsertFileData place, CustomFileList files, AddFilesOptions options = {});
    Task<CustomFileList> AddFiles(CustomFileList files, AddFilesOptions options = {});
    /// Watching does not bring back files that were removed explicitly, which means by the user's choice.
    Task<CustomFileList> RemoveFiles(CustomFileList files, bool explicitlyRemoved);
    Task<CustomFileList> RemoveFile(CustomFilePtr file, bool explicitlyRemoved);
    /// Cancels loading and ordering first.
    Task<CustomFileList> ClearFiles(bool removeWatchers, bool explicitlyRemoved);
    /// Drops all files and sources; `immediateCallback` runs between that and `SessionCleared`.
    Task<> ClearSession(std::function<void()> immediateCallback = {});
    Task<> UpdateOrder();
    /// Takes effect at the next ordering.
    void RegenerateRandomOrders();
    void CancelLoadingOrdering();

    bool IsLoadingFiles() const;
    bool IsOrderingFiles() const;
    SessionProgress LoadingProgress() const;
    SessionProgress OrderingProgress() const;
    /// Those that are listed and those that are still to be.
    int EstimatedFileCount() const;
    /// During a load, where the current file will end up, if that is known.
    std::optional<int> EstimatedCurrentFileOrderedIndex() const;
    /// Loading, ordering, reading the data of files, or starting to watch.
    bool HasActiveAsyncFileOperations() const { return hasActiveAsyncFileOperations; }

    // Where the files came from

    const StorageFolderPtr& LastOpenedFolder() const { return lastOpenedFolder; }
    bool LastOpenedFolderIncludeSubfolders() const { return lastOpenedFolderIncludeSubfolders; }
    void SetLastOpenedFolder(StorageFolderPtr folder, bool includeSubfolders);
    /// The folder that was listed around the file that the window was opened with, or null.
    const StorageFolderPtr& OriginalNeighboringFilesQuery() const;
    bool IsInOriginalNeighboringFilesQuery(const std::filesystem::path& file) const;
    std::vector<FileOrFolderQueryDataInfo> GetFileOrFolderQueryDataInfoList() const;
    /// Drops a source and its files.
    Task<> RemoveFileOrFolderQueryByKey(QString key);
    void ForceRefreshStorageQueries();
    bool IsEnablingOrDisablingQueryWatchers() const;

    // Media

    CustomStorageFileMediaLoader& FileMediaLoader() { return loader; }
    LoadMediaOptions GetMediaLoadOptions(const CustomFilePtr& file);
    bool AreEffectsSupportedForFile(const CustomFilePtr& file) const;
    CustomFileList GetLoadedEffectAssetLoaderFiles() const;
    void UnloadEffectAssetsForFilesNotInList(const CustomFileList& keep);

    // Life

    bool HasSessionStarted() const { return hasSessionStarted; }
    void StartSession();
    /// While the window's launch inputs are being resolved.
    bool IsLoadingSession() const { return isLoadingSession; }
    void SetIsLoadingSession(bool isLoading);

    /// There are files or sources, or some are being loaded.
    bool CanClearSession() const;
    /// The same, or somebody else holds content that would be cleared with the session.
    bool CanClearExtendedSession() const { return CanClearSession() || extendedReasons.IsDeferred(); }
    /// The reason counts for as long as the result is held.
    CustomDeferral AddCanClearExtendedSessionReason() { return extendedReasons.GetDeferral(); }

    /// Stops all work and empties the list, for good.
    void Destroy();

Q_SIGNALS:
    void SettingsChanged(const Vistaloom::AppSettings& previousAppSettings,
                         const Vistaloom::SessionSettings& previousSettings);
    void AllowedFileExtensionsChanged();

    void CurrentFileChanged();
    /// The list, its filter or its loading state changed. During a load it comes once per idle period.
    void StorageFilesLoadedOrFiltered();
    void OrderingProgressMade();
    void FilesSelected();
    void FilesFlagged();

    void FileWatcherQueriesChanged();
    void IsEnablingOrDisablingQueryWatchersChanged();

    void MediaSourcesUnloaded(const Vistaloom::CustomFileList& files);
    /// A listener fills in the size before it returns.
    void MediaLoadSizeRequested(Vistaloom::MediaLayoutSizeRequestedArgs& args);

    void SessionStarted();
    void IsLoadingSessionChanged();
    void CanClearSessionChanged();
    void CanClearExtendedSessionChanged();
    void SessionCleared();

private:
    void ApplySettings();
    void SetFlags(const CustomFileList& files, bool isFlagged);
    void AnnounceStates();

    SessionSettings settings;
    AppSettings savedAppSettings;
    CustomStorageFileMediaLoader loader;
    const std::unique_ptr<SessionFileList> list;
    const std::unique_ptr<SessionFileManager> manager;
    const std::unique_ptr<SessionSelection> selection;
    std::unordered_set<CustomFilePtr> filesWithEffectAssets;

    StorageFolderPtr lastOpenedFolder;
    bool lastOpenedFolderIncludeSubfolders = false;
    bool hasSessionStarted = false;
    bool isLoadingSession = false;

    // As last announced.
    bool hasActiveAsyncFileOperations = false;
    bool canClearSession = false;
    bool canClearExtendedSession = false;
    CustomDeferralSource extendedReasons{[this] { AnnounceStates(); }};
};

} // namespace Vistaloom
