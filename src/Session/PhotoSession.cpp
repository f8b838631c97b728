/*
 * Ties the parts of a window's session together and passes calls on to them: requests go to the
 * file manager, lookups and filters to the list. Settings take one path, through ApplySettings(),
 * to the loader, the watcher, the list and the ordering. Signals of the parts come back the other
 * way: some are passed on as the session's own, and those that bear on loading, ordering, watching
 * or having files also lead to AnnounceStates(), which compares the combined states with the last
 * announced ones.
 */
#include "Session/PhotoSession.h"

#include "Session/SessionFileManager.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace Vistaloom {

// The parts are built in the order of their declaration, as the list needs the loader, the manager
// needs both, and the selection needs the list. Settings are applied last, when the connections
// are in place to carry what that sets off.
PhotoSession::PhotoSession(const Dispatcher& dispatcher)
    : TaskOwner(dispatcher),
      loader(dispatcher, [this](const CustomFilePtr& file) { return GetMediaLoadOptions(file); }),
      list(std::make_unique<SessionFileList>(loader)),
      manager(std::make_unique<SessionFileManager>(dispatcher, *list, loader)),
      selection(std::make_unique<SessionSelection>(*list)) {
    using Self = PhotoSession;
    const CustomStorageItemsWatcher& watcher = manager->Watcher();
    const auto enablingChanged = &CustomStorageItemsWatcher::IsEnablingOrDisablingQueryWatchersChanged;

    // Slots run in the order in which they were connected. With AnnounceStates() ahead of the
    // forwarding connections below, listeners to the watcher's forwarded signals find the combined
    // states already up to date.
    connect(&loader, &CustomStorageFileMediaLoader::IsLoadingFileDataChanged, this, &Self::AnnounceStates);
    connect(list.get(), &SessionFileList::HasFilesChanged, this, &Self::AnnounceStates);
    connect(manager.get(), &SessionFileManager::IsLoadingOrOrderingFilesChanged, this, &Self::AnnounceStates);
    connect(&watcher, enablingChanged, this, &Self::AnnounceStates);
    connect(&watcher.Sources(), &ListedSources::Changed, this, &Self::AnnounceStates);

    connect(list.get(), &SessionFileList::MediaSourcesUnloaded, this, &Self::MediaSourcesUnloaded);
    connect(manager.get(), &SessionFileManager::StorageFilesLoadedOrFiltered, this,
            &Self::StorageFilesLoadedOrFiltered);
    connect(&manager->Orderer(), &SessionFileOrderer::ProgressMade, this, &Self::OrderingProgressMade);
    connect(selection.get(), &SessionSelection::FilesSelected, this, &Self::FilesSelected);
    connect(&watcher, enablingChanged, this, &Self::IsEnablingOrDisablingQueryWatchersChanged);
    connect(&watcher.Sources(), &ListedSources::Changed, this, &Self::FileWatcherQueriesChanged);

    // The loader learns of the new current file first, so a listener that asks it for media finds
    // it informed.
    connect(list.get(), &SessionFileList::CurrentFileChanged, this, [this] {
        loader.SetCurrentFile(CurrentFile());
        Q_EMIT CurrentFileChanged();
    });
    // Keeps the set in step with the records. Replacing one asset loader by another inserts a file
    // that is already there, which changes nothing.
    connect(&loader, &CustomStorageFileMediaLoader::EffectChainAssetLoaderChanged, this,
            [this](const CustomFilePtr& file) {
                if (file->EffectChainAssetLoader())
                    filesWithEffectAssets.insert(file);
                else
                    filesWithEffectAssets.erase(file);
            });
    ApplySettings();
}

// Members are destroyed in reverse order of declaration, so the set of files with effect assets,
// the selection, the manager and the list are gone before the loader. A signal from it would
// otherwise reach slots that use them.
PhotoSession::~PhotoSession() {
    // The loader goes last, and may still speak as it does.
    loader.disconnect(this);
}

// Copies of both old values are made before anything changes, because SettingsChanged hands them
// out. It comes after ApplySettings(), so listeners can compare them with a session that already
// follows the new settings.
void PhotoSession::SetSettings(AppSettings appSettings, bool keepOwnChanges) {
    const AppSettings previousAppSettings = savedAppSettings;
    const SessionSettings previousSettings = settings;
    if (keepOwnChanges) {
        // Has to read the session settings before the next line moves the whole object away.
        settings.LoadPreservingChanges(appSettings.SavedSessionSettings);
        savedAppSettings = std::move(appSettings);
    } else {
        settings = appSettings.SavedSessionSettings;
        savedAppSettings.LoadUnchanged(appSettings);
    }
    ApplySettings();
    Q_EMIT SettingsChanged(previousAppSettings, previousSettings);
}

// The application's settings stay as they are, so the signal carries the current ones as the
// previous ones, and a listener that compares them sees no difference.
void PhotoSession::SetCurrentSessionSettings(SessionSettings sessionSettings) {
    const SessionSettings previousSettings = std::exchange(settings, std::move(sessionSettings));
    ApplySettings();
    Q_EMIT SettingsChanged(savedAppSettings, previousSettings);
}

void PhotoSession::ApplySettings() {
    loader.SetSettings({savedAppSettings.DisableParallelFileReads, settings.ImageRenderMode, settings.RawFilePreview});
    manager->Watcher().SetSettings(
        {settings.WatchFolderContents, settings.WatchFileContents, settings.WatchFolderOnFilesAdded});

    // Read before SetFilter(), which replaces the allowed types; afterwards there would be nothing
    // left to compare with.
    const AllowedFileTypes previousTypes = AllowedTypes();
    // The type filter comes from the settings and overwrites one set through SetFilterOptions().
    // The flag filter is not part of the settings, so its present value is passed back in.
    list->SetFilter({settings.FileTypeFilterOption, settings.FileTypeFilterString, FilterOptions().FlaggedFilter},
                    {settings.IsVideoEnabled});
    if (AllowedTypes() != previousTypes) {
        Q_EMIT AllowedFileExtensionsChanged();
        manager->HandleAllowedTypesChanged();
    }
    manager->SetOrderSettings({settings.OrderOption, settings.OrderAllowForNumbers});
}

AllowedFileTypes PhotoSession::AllowedTypes() const {
    return list->AllowedTypes();
}

std::vector<std::string> PhotoSession::AllowedFileExtensions() const {
    std::vector<std::string> extensions = FileTypeHelper::ImageFileExtensionsOrdered();
    if (AllowedTypes().IsVideoEnabled)
        std::ranges::copy(FileTypeHelper::VideoFileExtensionsOrdered(), std::back_inserter(extensions));
    return extensions;
}

// Asks for the type alone: the flag filter has no say, so a file may pass here and still be hidden
// while that filter is on.
bool PhotoSession::ShowsFilesOfTypeOf(std::string_view fileName) const {
    return AllowedTypes().Admits(fileName) && list->Filter().TypeMatchesFilter(fileName);
}

const CustomFileList& PhotoSession::FilesInGivenOrder() const {
    return list->Given().Files();
}

const CustomFileList& PhotoSession::FilesOrdered() const {
    return list->Ordered().Files();
}

const CustomFileList& PhotoSession::FilesFiltered() const {
    return list->Filtered().Files();
}

int PhotoSession::GetFileFilteredIndex(const CustomFilePtr& file) const {
    return list->Filtered().IndexOf(file);
}

int PhotoSession::GetFileOrderedIndex(const CustomFilePtr& file) const {
    return list->Ordered().IndexOf(file);
}

// Compares paths rather than objects, as an item may be a different object for the same file. The
// set makes this one pass over the items and one over the list: items c, a, a against an ordered
// list a, b, c give a, c. Null items are skipped.
CustomFileList PhotoSession::GetFilesWithMatchingProperties(const std::vector<StorageItemPtr>& items) const {
    std::unordered_set<std::string> paths;
    for (const StorageItemPtr& item : items) {
        if (item)
            paths.insert(item->PathBytes());
    }
    CustomFileList matching;
    std::ranges::copy_if(FilesOrdered(), std::back_inserter(matching),
                         [&](const CustomFilePtr& file) { return paths.contains(file->File()->PathBytes()); });
    return matching;
}

const SessionFileFilterOptions& PhotoSession::FilterOptions() const {
    return list->Filter().FilterOptions();
}

// Passes the present allowed types back in, so that changing the filter does not switch videos on
// or off.
void PhotoSession::SetFilterOptions(const SessionFileFilterOptions& options) {
    list->SetFilter(options, AllowedTypes());
}

const CustomFilePtr& PhotoSession::CurrentFile() const {
    return list->CurrentFile();
}

// The selection changes first, so that listeners to CurrentFileChanged already see it. It gets a
// copy, and the list takes the pointer itself at the end.
void PhotoSession::SetCurrentFile(CustomFilePtr file, bool select) {
    if (select)
        selection->SetSelectedFile(file);
    list->SetCurrentFile(std::move(file));
}

// The exchange returns the old flag, which tells whether this file changed. `|=` does not stop at
// the first change, so the remaining files are still set. Flagging three files of which one
// already was gives a single FilesFlagged; flagging that one alone gives none.
void PhotoSession::SetFlags(const CustomFileList& files, bool isFlagged) {
    bool changed = false;
    for (const CustomFilePtr& file : files)
        changed |= file && std::exchange(file->IsFlagged, isFlagged) != isFlagged;
    if (!changed)
        return;
    list->HandleFlagsChanged();
    Q_EMIT FilesFlagged();
}

Task<CustomFileList> PhotoSession::LoadStorageItemsFromList(std::vector<StorageItemPtr> items,
                                                            LoadFilesOptions options) {
    // Nulls go first, so the search below can call each item, and a list of nothing but nulls
    // completes at once with an empty result.
    std::erase(items, nullptr);
    if (items.empty())
        return Task<CustomFileList>::FromResult({});
    // Searching backwards finds the folder named last: for folder A, a file and folder B, that is
    // B. Without a folder, the remembered one stays. It is recorded when the call is made, before
    // the load is done.
    const auto lastFolder = std::ranges::find_if(items | std::views::reverse, &StorageItem::IsFolder);
    if (lastFolder != items.rend())
        SetLastOpenedFolder(std::static_pointer_cast<StorageFolder>(*lastFolder), options.IncludeSubfolders);
    return manager->LoadItems(std::move(items), std::move(options));
}

Task<CustomFileList> PhotoSession::LoadStorageFilesFromQuery(StorageFolderPtr query, LoadFilesOptions options) {
    if (!query)
        return Task<CustomFileList>::FromResult({});
    // Must precede the call below, which moves the folder away.
    SetLastOpenedFolder(query, false);
    return manager->LoadNeighbors(std::move(query), std::move(options));
}

// The insertion is requested before the ordering, so the ordering, which runs after it, includes
// the new files. The task returned is that of the insertion: awaiting it does not wait for the
// list to be in order.
Task<CustomFileList> PhotoSession::InsertFiles(InsertFileData place, CustomFileList files, AddFilesOptions options) {
    auto inserted = manager->InsertFiles(std::move(place), std::move(files), options.SetCurrentFileIfNone);
    if (options.UpdateOrder)
        UpdateOrder();
    return inserted;
}

Task<CustomFileList> PhotoSession::AddFiles(CustomFileList files, AddFilesOptions options) {
    return InsertFiles(InsertFileData::AtEnd(), std::move(files), options);
}

Task<CustomFileList> PhotoSession::RemoveFiles(CustomFileList files, bool explicitlyRemoved) {
    return manager->RemoveFiles(std::move(files), explicitlyRemoved);
}

Task<CustomFileList> PhotoSession::RemoveFile(CustomFilePtr file, bool explicitlyRemoved) {
    return RemoveFiles({std::move(file)}, explicitlyRemoved);
}

Task<CustomFileList> PhotoSession::ClearFiles(bool removeWatchers, bool explicitlyRemoved) {
    return manager->ClearFiles(removeWatchers, explicitlyRemoved);
}

// The callback is taken by value, so it lives in the coroutine until the clearing is done, even if
// the caller has long returned.
Task<> PhotoSession::ClearSession(std::function<void()> immediateCallback) {
    co_await ClearFiles(true, true);
    if (immediateCallback)
        immediateCallback();
    Q_EMIT SessionCleared();
}

Task<> PhotoSession::UpdateOrder() {
    return manager->UpdateOrder();
}

void PhotoSession::RegenerateRandomOrders() {
    list->RegenerateRandomOrders();
}

void PhotoSession::CancelLoadingOrdering() {
    manager->CancelLoadingOrdering();
}

bool PhotoSession::IsLoadingFiles() const {
    return manager->IsLoadingFiles();
}

bool PhotoSession::IsOrderingFiles() const {
    return manager->Orderer().IsOrdering();
}

SessionProgress PhotoSession::LoadingProgress() const {
    return manager->LoadState().Progress;
}

SessionProgress PhotoSession::OrderingProgress() const {
    return manager->Orderer().Progress();
}

// With 300 files listed and 700 still to come, this gives 1,000.
int PhotoSession::EstimatedFileCount() const {
    return int(FilesInGivenOrder().size()) + LoadingProgress().Remaining;
}

std::optional<int> PhotoSession::EstimatedCurrentFileOrderedIndex() const {
    return manager->LoadState().EstimatedCurrentFileOrderedIndex;
}

void PhotoSession::SetLastOpenedFolder(StorageFolderPtr folder, bool includeSubfolders) {
    lastOpenedFolder = std::move(folder);
    lastOpenedFolderIncludeSubfolders = includeSubfolders;
}

const StorageFolderPtr& PhotoSession::OriginalNeighboringFilesQuery() const {
    return manager->Watcher().Sources().OriginalNeighboringFilesQuery();
}

// Holds for direct children alone: with /a as the folder, /a/x.jpg is in it and /a/b/x.jpg is not.
// The paths are compared as text, without asking the disk. False when there is no such folder.
bool PhotoSession::IsInOriginalNeighboringFilesQuery(const std::filesystem::path& file) const {
    const StorageFolderPtr& folder = OriginalNeighboringFilesQuery();
    return folder && folder->Path() == file.parent_path();
}

std::vector<FileOrFolderQueryDataInfo> PhotoSession::GetFileOrFolderQueryDataInfoList() const {
    std::vector<FileOrFolderQueryDataInfo> infos;
    for (const ListedSourcePtr& source : manager->Watcher().Sources().All())
        infos.push_back(source->Info());
    return infos;
}

Task<> PhotoSession::RemoveFileOrFolderQueryByKey(QString key) {
    return manager->RemoveFileOrFolderQueryByKey(std::move(key));
}

void PhotoSession::ForceRefreshStorageQueries() {
    manager->Watcher().ForceRefreshQueries();
}

bool PhotoSession::IsEnablingOrDisablingQueryWatchers() const {
    return manager->Watcher().IsEnablingOrDisablingQueryWatchers();
}

LoadMediaOptions PhotoSession::GetMediaLoadOptions(const CustomFilePtr& file) {
    LoadMediaOptions options;
    if (settings.ImageRenderMode != CustomImageRenderMode::FullBitmapImage) {
        MediaLayoutSizeRequestedArgs layout{file, std::nullopt};
        // The listener writes into a local that is read on the next line, so it has to be
        // connected directly; a queued slot would come too late.
        Q_EMIT MediaLoadSizeRequested(layout);
        // Limits the shorter side and leaves the other unset: 800 by 1200 sets a width of 800,
        // while 1200 by 800 sets a height of 800. A square counts as the second case.
        if (layout.Size && layout.Size->Height > layout.Size->Width)
            options.DecodePixelWidth = int(std::nearbyint(layout.Size->Width));
        else if (layout.Size)
            options.DecodePixelHeight = int(std::nearbyint(layout.Size->Height));
    }
    // A file that cannot be loaded this way keeps the default source type, even in this render
    // mode, and the options inside are left alone.
    if (settings.ImageRenderMode == CustomImageRenderMode::CanvasBitmap && file->CanLoadCanvasVirtualBitmap()) {
        options.SourceType = LoadMediaSourceType::CanvasBitmap;
        options.NeverApplyAssetColorProfiles = !settings.InputImageUseEmbeddedProfile;
        options.AllowHighPrecisionPixelFormat =
            settings.ImageProcessingBufferPrecision != ImageProcessingBufferPrecision::Use32Bit;
        options.UseSystemForPreviews = settings.RawFilePreview == RawFilePreviewOption::SystemGenerated &&
                                       FileTypeHelper::IsRawFile(file->File()->Path());
    }
    options.LoadEffectAssets = settings.EffectsSettings.RememberEffects && AreEffectsSupportedForFile(file);
    // Without this setting, both timeouts keep their defaults.
    if (savedAppSettings.TimeoutSystemGeneratedImages) {
        options.SystemPreviewTimeout = CustomStorageFileMediaLoader::GetSuggestedMediaSystemPreviewTimeout(*file);
        options.SystemFallbackTimeout = CustomStorageFileMediaLoader::GetSuggestedMediaSystemFallbackTimeout(*file);
    }
    return options;
}

bool PhotoSession::AreEffectsSupportedForFile(const CustomFilePtr& file) const {
    return settings.ImageRenderMode == CustomImageRenderMode::CanvasBitmap &&
           CustomFile::CanEffectsBeSupportedForFile(file.get());
}

// Comes from an unordered set, so the order of the files means nothing.
CustomFileList PhotoSession::GetLoadedEffectAssetLoaderFiles() const {
    return {filesWithEffectAssets.begin(), filesWithEffectAssets.end()};
}

// Walks a copy of the set, because clearing a file's asset loader can come back through the
// loader's signal and erase that file from the set during the loop.
void PhotoSession::UnloadEffectAssetsForFilesNotInList(const CustomFileList& keep) {
    for (const CustomFilePtr& file : GetLoadedEffectAssetLoaderFiles()) {
        if (std::ranges::find(keep, file) == keep.end())
            file->SetEffectChainAssetLoader(nullptr);
    }
}

// The flag is set before the signal goes out, so a second call, even from a listener, does
// nothing.
void PhotoSession::StartSession() {
    if (!std::exchange(hasSessionStarted, true))
        Q_EMIT SessionStarted();
}

void PhotoSession::SetIsLoadingSession(bool isLoading) {
    if (std::exchange(isLoadingSession, isLoading) != isLoading)
        Q_EMIT IsLoadingSessionChanged();
}

// A source counts even when it has given no files, so an empty folder that is being watched can
// still be cleared.
bool PhotoSession::CanClearSession() const {
    return IsLoadingFiles() || IsOrderingFiles() || !FilesInGivenOrder().empty() ||
           !manager->Watcher().Sources().All().empty();
}

// May be called as often as anything changes: a signal goes out only when its value differs from
// the one last announced. The new value is stored before the signal, so a listener that leads back
// here does not set it off again.
void PhotoSession::AnnounceStates() {
    const auto announce = [this](bool& announced, bool value, void (PhotoSession::*signal)()) {
        if (std::exchange(announced, value) != value)
            Q_EMIT(this->*signal)();
    };
    // Has no signal of its own here, and is updated first so that listeners to the two below read
    // the new value.
    hasActiveAsyncFileOperations =
        IsLoadingFiles() || IsOrderingFiles() || loader.IsLoadingFileData() || IsEnablingOrDisablingQueryWatchers();
    announce(canClearSession, CanClearSession(), &PhotoSession::CanClearSessionChanged);
    // Follows the value above unless a reason is held: with one held, an emptied session announces
    // that it can no longer be cleared, while this stays true and silent.
    announce(canClearExtendedSession, CanClearExtendedSession(), &PhotoSession::CanClearExtendedSessionChanged);
}

void PhotoSession::Destroy() {
    manager->Destroy();
}

} // namespace Vistaloom
