/*
 * Holds the effect chain of the file that a window shows and moves it between the live `effects`
 * state and the files' saved properties. When the shown file changes, the left file is stored
 * first; the new one then takes its own remembered chain, else the kept chain, else the initial
 * effect. Edits enter through the `Handle...Updated` methods, which count them, load assets and
 * report through `InvokeCurrentEffectsUpdated`, where deferrals gather the kinds. The initial
 * effect is looked up by a coroutine that may finish after the user has moved on, so its result is
 * checked before use.
 */
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Effects/Loading/EffectAssetCache.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/Effects/AppEffectAssetCache.h"
#include "Storage/Effects/GroupedEffectManager.h"
#include "Workspace/Effects/SavedEffectsStore.h"
#include "Workspace/Media/NeighborPreloader.h"

namespace Vistaloom {

using enum WorkspaceCurrentEffectsUpdateType;

namespace {

// Null data counts as having no effects, so callers need not test for it.
bool HasEffects(const CombinedExtraEffectData* data) {
    return data && data->HasEffects(true, false);
}

/// Whether the file remembers anything of its own, if only that it was cleared.
bool RemembersChain(const CustomFile& file) {
    const CustomFileSavedProperties* saved = file.FindSavedProperties();
    // A null chain with the flag set is an answer too: the file was cleared, and neither the kept
    // chain nor the initial effect is to take its place.
    return saved && (saved->CombinedExtraEffectData || saved->HasSetCombinedExtraEffectData);
}

} // namespace

WorkspaceCurrentEffectsManager::WorkspaceCurrentEffectsManager(IUIManagerExtra& ui, PhotoSession& session)
    : QObject(&ui), ui(ui), session(session), deferrals([this] {
          // Sends what was gathered as one report once no deferral is left. The list is emptied
          // before the call, so a handler that defers again starts with an empty one.
          if (!deferrals.IsDeferred() && !deferredKinds.empty())
              InvokeCurrentEffectsUpdated(std::exchange(deferredKinds, {}));
      }) {
    connect(&effects, &EffectManager::EffectRelatedDataChanged, this, [this] { UpdateCanClearExtendedSession(); });
    connect(&session, &PhotoSession::SettingsChanged, this, &WorkspaceCurrentEffectsManager::HandleSettingsChanged);
    connect(&session, &PhotoSession::SessionCleared, this, &WorkspaceCurrentEffectsManager::HandleSessionCleared);
    // Each step moves the range of files worth preloading, so assets outside the new range are let
    // go of.
    connect(&session, &PhotoSession::CurrentFileChanged, this, [this] { UnloadNotNeededEffectAssets(true); });
    connect(&session.FileMediaLoader(), &CustomStorageFileMediaLoader::FileDataPartiallyLoaded, this,
            [this](const CustomFileDataLoadResultExtra& result) {
                // Only a media load can lead to an unload here, and not one that changed nothing
                // or whose file was not found. Other errors go on to the unload just as a success
                // does.
                if (result.FilePart != CustomFilePart::Media || result.IsUnchanged ||
                    (result.IsError() && result.Error == CustomMediaIOError::NotFound))
                    return;
                UnloadNotNeededEffectAssets(true);
            });
    // A media load of a file that remembers effects waits for their assets, so that it never shows without them.
    session.FileMediaLoader().LoadEffectAssets = [this](CustomFilePtr file, LoadMediaOptions, CancellationToken) {
        return LoadEffectAssetsForFile(std::move(file));
    };
    ConnectSavedEffectsStore();
    UnloadNotNeededEffectAssets(true);
    UpdateCanClearExtendedSession();
}

WorkspaceCurrentEffectsManager::~WorkspaceCurrentEffectsManager() {
    // The hook captures this manager, while the loader belongs to the session, which outlives it.
    // Left in place, the next media load would call into a destroyed object.
    session.FileMediaLoader().LoadEffectAssets = nullptr;
    CancelGetInitialEffectData();
    // Loaders count their references by hand, so the manager gives its own back here.
    effects.SetAssetLoader(nullptr);
}

const SessionSettings& WorkspaceCurrentEffectsManager::Settings() const {
    return session.Settings();
}

// Which files can have effects

bool WorkspaceCurrentEffectsManager::CanEffectsBeSupportedForFile(const CustomFile* file) {
    return CustomFile::CanEffectsBeSupportedForFile(file);
}

// Asks what the settings and the type of file allow, whether or not the file is shown. For what is
// on screen, use `CurrentlyVisibleMediaSupportsEffects`.
bool WorkspaceCurrentEffectsManager::AreEffectsSupportedForFile(const CustomFile* file) const {
    return Settings().ImageRenderMode == CustomImageRenderMode::CanvasBitmap && CanEffectsBeSupportedForFile(file);
}

// Goes by the kind of source that is shown and not by the render mode setting. The cast of a null
// source gives null, so without a source the answer is no.
bool WorkspaceCurrentEffectsManager::CurrentlyVisibleMediaSupportsEffects() const {
    return qobject_cast<const CustomCanvasBitmapSource*>(visibleSource.get()) != nullptr;
}

// Looser than the test above: an image shown through another kind of source still counts, so its
// chain is stored and restored even while it cannot be drawn. A video counts only when its source
// is a canvas bitmap.
bool WorkspaceCurrentEffectsManager::CurrentlyVisibleFileCanSupportEffects() const {
    return visibleSource && (CurrentlyVisibleMediaSupportsEffects() || (visibleFile && !visibleFile->IsVideo()));
}

// Switching the visible file

void WorkspaceCurrentEffectsManager::HandleCurrentlyVisibleMediaSourceChanged(CustomFilePtr newFile,
                                                                              CustomMediaSourcePtr newMediaSource,
                                                                              const CustomFilePtr& oldFile) {
    // Both answers are about the file being left, so they must be read before the two members are
    // overwritten.
    const bool couldCarryEffects = CurrentlyVisibleFileCanSupportEffects();
    const bool hadMediaSource = visibleSource != nullptr;
    visibleFile = std::move(newFile);
    visibleSource = std::move(newMediaSource);
    // The same file with another source, as after a reload, keeps its chain. Only the source is
    // exchanged.
    if (oldFile == visibleFile)
        return;

    // Lets an initial effect that is still being looked up for an earlier file find out that it
    // comes too late.
    ++visibleFileChangeCount;
    const CustomFilePtr& file = visibleFile;
    if (oldFile)
        StoreLeftFile(*oldFile, couldCarryEffects, hadMediaSource);
    // Held as a shared pointer, so the old chain stays alive and the comparison at the end cannot
    // be misled by a new chain at the same address.
    const std::shared_ptr<CombinedExtraEffectData> previous = effects.Data();

    // An empty kept chain does not count: with `KeepEffects` on but nothing in the chain, the file
    // falls through to the initial effect.
    if (!RestoreFile(file)) {
        const EffectsSettings& settings = Settings().EffectsSettings;
        if (settings.KeepEffects && HasEffects(effects.Data().get())) {
            // The file that was left holds the chain now: the next one works on a copy, so that they never share one.
            if (const auto* saved = oldFile ? oldFile->FindSavedProperties() : nullptr;
                saved && saved->CombinedExtraEffectData == effects.Data()) {
                effects.SetData(effects.Data()->Clone(), false, true);
                // The loader is cloned along with the chain, since the file that was left may hold
                // the present one.
                AdoptAssetLoader(effects.AssetLoader() ? effects.AssetLoader()->Clone() : nullptr);
                effects.ExtraState = effects.ExtraState ? effects.ExtraState->Clone() : nullptr;
            }
            // Marks the chain as set for this file as well, so that it is remembered when the file
            // is left in turn.
            effects.HasSetCombinedExtraEffectData = true;
        } else {
            // Passes false because this method reports once for the whole switch below. A lookup
            // that has to wait reports for itself when it is done.
            LoadInitialEffectData(false);
        }
    }
    if (effects.Data() != previous)
        InvokeCurrentEffectsUpdated({EffectList, ExtraProcessingEffectProperties});
}

void WorkspaceCurrentEffectsManager::StoreLeftFile(CustomFile& file, bool couldCarryEffects, bool hadMediaSource) {
    const bool remembers = Settings().EffectsSettings.RememberEffects;
    // A file that failed to load was never edited here: what it remembers from before stays.
    if (remembers && !hadMediaSource)
        return;
    // Without remembering, or when the file could not carry effects, whatever it held is wiped.
    // `FindSavedProperties` is used so that a file without properties is simply passed over.
    if (!remembers || !couldCarryEffects) {
        if (CustomFileSavedProperties* saved = file.FindSavedProperties()) {
            saved->CombinedExtraEffectData = nullptr;
            saved->HasSetCombinedExtraEffectData = false;
            saved->EffectRelatedData = nullptr;
            saved->EffectsExtraState = nullptr;
        }
        file.SetEffectChainAssetLoader(nullptr);
        return;
    }
    CustomFileSavedProperties& saved = file.SavedProperties();
    if (HasEffects(effects.Data().get())) {
        // The chain is shared here and not copied. Until the switch replaces or clones it, the
        // file and the manager point to the same object.
        saved.CombinedExtraEffectData = effects.Data();
        saved.EffectsExtraState = effects.ExtraState;
        const CustomFilePtr shared = file.shared_from_this();
        // Only a file within the range to preload takes the loader. One outside it keeps its chain
        // alone, and its assets are loaded again when it is next needed.
        if (ShouldKeepEffectAssetsForFile(shared, true))
            file.SetEffectChainAssetLoader(effects.AssetLoader());
    } else {
        saved.CombinedExtraEffectData = nullptr;
        saved.EffectsExtraState = nullptr;
        file.SetEffectChainAssetLoader(nullptr);
    }
    // Once set, this flag stays set. A file that had an effect and then lost it is stored with a
    // null chain and the flag true, so coming back to it does not bring the initial effect.
    saved.HasSetCombinedExtraEffectData =
        saved.HasSetCombinedExtraEffectData || saved.CombinedExtraEffectData || effects.HasSetCombinedExtraEffectData;
    // Cloned because the manager has just one such object, which is loaded anew for the next file.
    saved.EffectRelatedData = effects.EffectRelatedData().Clone();
}

// Returns false with the live state untouched when the file has nothing to give, which leaves the
// choice of another chain to the caller.
bool WorkspaceCurrentEffectsManager::RestoreFile(const CustomFilePtr& file) {
    if (!Settings().EffectsSettings.RememberEffects || !file || !CurrentlyVisibleFileCanSupportEffects())
        return false;
    const CustomFileSavedProperties* saved = file->FindSavedProperties();
    // Related data alone is enough to restore. The file then gets a null chain that counts as set,
    // so it shows without effects and not with the initial one.
    if (!saved || !(saved->CombinedExtraEffectData || saved->HasSetCombinedExtraEffectData ||
                    (saved->EffectRelatedData && saved->EffectRelatedData->HasData())))
        return false;
    effects.SetData(saved->CombinedExtraEffectData, false, true);
    effects.HasSetCombinedExtraEffectData = true;
    effects.EffectRelatedData().Load(saved->EffectRelatedData.get());
    effects.ExtraState = saved->EffectsExtraState;
    // May be null when the file's assets were unloaded. `LoadCurrentEffectAssets` then makes a new
    // loader if the chain has effects.
    effects.SetAssetLoader(file->EffectChainAssetLoader());
    return true;
}

void WorkspaceCurrentEffectsManager::AdoptAssetLoader(EffectChainAssetLoaderPtr created) {
    // The manager takes its own reference, and the creator's goes: the manager's is then the only one.
    effects.SetAssetLoader(created);
    // A new loader comes with one reference, taking it over makes two, and this brings it back to
    // one. The order matters, as releasing first would leave it with none for a moment. Null only
    // clears the manager's loader.
    if (created)
        created->RemoveReference();
}

// Reporting

CustomDeferral WorkspaceCurrentEffectsManager::DeferCurrentEffectsUpdated() {
    return deferrals.GetDeferral();
}

void WorkspaceCurrentEffectsManager::InvokeCurrentEffectsUpdated(const WorkspaceCurrentEffectsUpdates& kinds) {
    if (deferrals.IsDeferred()) {
        // Each kind is kept once, in the order first seen. With the effect list waiting, a report
        // of the effect list and effect assets leaves those two, sent later in one signal.
        for (const auto kind : kinds)
            if (std::ranges::find(deferredKinds, kind) == deferredKinds.end())
                deferredKinds.push_back(kind);
        return;
    }
    // Done before the signal, so listeners find the session's reason already in line with the new
    // chain.
    UpdateCanClearExtendedSession();
    Q_EMIT CurrentEffectsUpdated(kinds);
}

// Keeps at most one reason with the session for as long as there are effects or related data. The
// check on the held reason stops repeated edits from adding more.
void WorkspaceCurrentEffectsManager::UpdateCanClearExtendedSession() {
    const bool hasWork =
        (effects.Data() && effects.Data()->HasEffects(true, true)) || effects.EffectRelatedData().HasData();
    if (!hasWork)
        extendedSessionReason.Dispose();
    else if (!extendedSessionReason)
        extendedSessionReason = session.AddCanClearExtendedSessionReason();
}

// After edits

Task<> WorkspaceCurrentEffectsManager::HandleEffectPropertiesUpdated(bool haveAssetsChanged,
                                                                     bool hasExtraProcessingEffectPropertiesChanged,
                                                                     bool haveExtraProcessingEffectAssetsChanged) {
    // Chains are edited in place, so this count is what tells holders of snapshots that theirs is
    // out of date. It rises before anything is reported.
    ++editCount;
    std::optional<Task<>> load;
    if (haveAssetsChanged || haveExtraProcessingEffectAssetsChanged)
        load = LoadCurrentEffectAssets(false);
    WorkspaceCurrentEffectsUpdates kinds{EffectProperties};
    if (hasExtraProcessingEffectPropertiesChanged)
        kinds.push_back(ExtraProcessingEffectProperties);
    // A load that has to wait splits the report: properties go out at once so that the view
    // follows the edit, and the assets follow when they are there. If the load finished
    // immediately, properties and changed assets go out together.
    if (load && !load->IsCompleted()) {
        InvokeCurrentEffectsUpdated(kinds);
        co_await *load;
        kinds = {EffectAssets};
        if (haveExtraProcessingEffectAssetsChanged)
            kinds.push_back(ExtraProcessingEffectAssets);
    } else if (haveAssetsChanged) {
        kinds.push_back(EffectAssets);
    }
    InvokeCurrentEffectsUpdated(kinds);
}

Task<> WorkspaceCurrentEffectsManager::HandleEffectListUpdated(bool loadEffectAssets,
                                                               bool haveExtraProcessingEffectPropertiesChanged) {
    ++editCount;
    std::optional<Task<>> load;
    if (loadEffectAssets)
        load = LoadCurrentEffectAssets(false);
    // Runs before the report, so listeners do not see links to saved effects that the new list has
    // outdated.
    effects.CleanAssociatedGroupedSavedEffects();
    WorkspaceCurrentEffectsUpdates kinds{EffectList};
    if (haveExtraProcessingEffectPropertiesChanged)
        kinds.push_back(ExtraProcessingEffectProperties);
    InvokeCurrentEffectsUpdated(kinds);
    // The list has been reported already, whatever the state of the load. A second report is
    // needed only for assets that were still missing then.
    if (load && !load->IsCompleted()) {
        co_await *load;
        InvokeCurrentEffectsUpdated({EffectAssets});
    }
}

Task<> WorkspaceCurrentEffectsManager::HandleEffectAssetsUpdated(bool haveExtraProcessingEffectAssetsChanged) {
    // Unlike the two handlers above, this one reports nothing until the load is done, because the
    // assets are all that has changed.
    co_await LoadCurrentEffectAssets(false);
    WorkspaceCurrentEffectsUpdates kinds{EffectAssets};
    if (haveExtraProcessingEffectAssetsChanged)
        kinds.push_back(ExtraProcessingEffectAssets);
    InvokeCurrentEffectsUpdated(kinds);
}

void WorkspaceCurrentEffectsManager::SetEffectsVisibility(std::optional<bool> show, bool emitViewUpdated) {
    // Without a value the visibility is toggled: shown effects become hidden. Asking for the
    // present state does nothing and emits nothing. The chain itself is untouched either way.
    const bool visible = show.value_or(!areEffectsVisible);
    if (visible == areEffectsVisible)
        return;
    areEffectsVisible = visible;
    Q_EMIT AreEffectsVisibleChanged();
    if (emitViewUpdated)
        InvokeCurrentEffectsUpdated({EffectList, ExtraProcessingEffectProperties});
}

// Clearing

void WorkspaceCurrentEffectsManager::ClearEffectData(bool clearAssetCache, bool emitViewUpdated) {
    // Read before the chain goes, as afterwards the answer would be no. A clear that removed
    // nothing is not reported.
    const bool hadEffects = HasEffects(effects.Data().get());
    effects.SetData(nullptr, false, true);
    effects.SetAssetLoader(nullptr);
    if (clearAssetCache)
        AppEffectAssetCache::CurrentApp()->Clear();
    if (emitViewUpdated && hadEffects)
        InvokeCurrentEffectsUpdated({EffectList, ExtraProcessingEffectProperties});
}

// Leaves the files' `HasSetCombinedExtraEffectData` flags as they are. While effects are
// remembered, a file that once had its own thus counts as cleared and does not get the initial
// effect on the next visit.
void WorkspaceCurrentEffectsManager::ClearEffectsForAllFiles(bool emitViewUpdated) {
    for (const CustomFilePtr& file : session.FilesInGivenOrder()) {
        if (CustomFileSavedProperties* saved = file->FindSavedProperties()) {
            saved->CombinedExtraEffectData = nullptr;
            saved->EffectRelatedData = nullptr;
            saved->EffectsExtraState = nullptr;
        }
        if (file->EffectChainAssetLoader())
            file->SetEffectChainAssetLoader(nullptr);
    }
    // Related data counts here, unlike in `ClearEffectData`, because this method clears it too.
    const bool hadEffects = HasEffects(effects.Data().get()) || effects.EffectRelatedData().HasData();
    effects.SetData(nullptr, false, true);
    effects.SetAssetLoader(nullptr);
    effects.EffectRelatedData().Load(nullptr);
    effects.ExtraState = nullptr;
    if (emitViewUpdated && hadEffects)
        InvokeCurrentEffectsUpdated({EffectList, ExtraProcessingEffectProperties});
}

// Files that are not shown

Task<std::shared_ptr<CombinedExtraEffectData>>
WorkspaceCurrentEffectsManager::GetCombinedExtraEffectDataIfLoaded(CustomFilePtr file, bool ignoreAreEffectsEnabled,
                                                                   bool includeEffectChainData) {
    if (!AreEffectsSupportedForFile(file.get()))
        co_return nullptr;
    std::shared_ptr<CombinedExtraEffectData> data;
    const EffectsSettings& settings = Settings().EffectsSettings;
    if ((settings.RememberEffects && RemembersChain(*file)) || settings.KeepEffects) {
        // The caller gets a copy and may change it without touching the file's chain or the live
        // one.
        if (const auto& chain = GetChainIfLoaded(file.get()).Chain)
            data = chain->Clone();
    } else if (!settings.InitialEffect.isEmpty()) {
        const auto initial = co_await GetInitialEffectData();
        // The settings are asked for again after the wait, since they may have changed in the
        // meantime.
        data = CreateInitialCombinedExtraEffectData(initial ? initial->Effect : nullptr,
                                                    Settings().EffectsSettings.InitialEffectExpandState ==
                                                        GroupedEffectInitialExpandState::Ungrouped);
    }
    // Takes away the chain part only and leaves the rest of the data. At this point `data` is a
    // clone or newly made, so no file loses its chain.
    if (data && ((!areEffectsVisible && !ignoreAreEffectsEnabled) || !includeEffectChainData))
        data->EffectChainData = nullptr;
    co_return data;
}

WorkspaceCurrentEffectsManager::LoadedChain
WorkspaceCurrentEffectsManager::GetChainIfLoaded(const CustomFile* file) const {
    if (!AreEffectsSupportedForFile(file))
        return {};
    const EffectsSettings& settings = Settings().EffectsSettings;
    // A remembered file is answered from its own properties even when its chain is null. Going on
    // to the kept chain would give a cleared file its effects back.
    if (settings.RememberEffects && RemembersChain(*file))
        return {file->FindSavedProperties()->CombinedExtraEffectData, file->EffectChainAssetLoader()};
    // This is the live chain itself and not a copy. The initial effect has no branch here, because
    // finding it may need a wait.
    if (settings.KeepEffects)
        return {effects.Data(), effects.AssetLoader()};
    return {};
}

bool WorkspaceCurrentEffectsManager::MayHaveEffectChainDataIfLoaded(const CustomFile* file,
                                                                    bool ignoreAreEffectsEnabled) const {
    if (!file || (!areEffectsVisible && !ignoreAreEffectsEnabled) || !AreEffectsSupportedForFile(file))
        return false;
    const EffectsSettings& settings = Settings().EffectsSettings;
    const auto hasChain = [](const CombinedExtraEffectData* data) {
        return data && data->EffectChainData && data->EffectChainData->HasEffects();
    };
    if (settings.RememberEffects && RemembersChain(*file))
        return hasChain(file->FindSavedProperties()->CombinedExtraEffectData.get());
    if (settings.KeepEffects)
        return hasChain(effects.Data().get());
    // Only a possibility: the name is set, but whether a saved effect of that name exists is not
    // looked up here.
    return !settings.InitialEffect.isEmpty();
}

const EffectRelatedDataForFile*
WorkspaceCurrentEffectsManager::GetEffectRelatedDataIfLoaded(const CustomFile* file) const {
    if (!AreEffectsSupportedForFile(file))
        return nullptr;
    const EffectsSettings& settings = Settings().EffectsSettings;
    // While effects are remembered, a file without saved data gives null and does not fall back to
    // the live values. The pointer is borrowed from the file or the manager and should not be
    // stored.
    if (settings.RememberEffects) {
        const CustomFileSavedProperties* saved = file->FindSavedProperties();
        return saved ? saved->EffectRelatedData.get() : nullptr;
    }
    return settings.KeepEffects ? &effects.EffectRelatedData() : nullptr;
}

// Assets

// A step to a file that remembers its effects asks for its assets before and after it shows the file. Those held
// already answer at once, so these are plain functions: a coroutine is made only for a load that has to wait.

Task<> WorkspaceCurrentEffectsManager::LoadCurrentEffectAssets(bool loadEvenIfMediaSourceNull) {
    // The empty task counts as completed, so callers that test `IsCompleted` go straight on.
    if (!loadEvenIfMediaSourceNull && !visibleSource)
        return {};
    // A loader is made only once there is an effect to load for. If there is no data at all, the
    // one held is dropped just below.
    if (!effects.AssetLoader() && HasEffects(effects.Data().get()))
        AdoptAssetLoader(std::make_shared<EffectChainAssetLoader>());
    if (!effects.Data()) {
        effects.SetAssetLoader(nullptr);
        return {};
    }
    return LoadEffectAssetsForAssetLoader(effects.AssetLoader(), effects.Data());
}

Task<> WorkspaceCurrentEffectsManager::LoadEffectAssetsForAssetLoader(std::shared_ptr<EffectChainAssetLoader> loader,
                                                                      std::shared_ptr<CombinedExtraEffectData> data) {
    // Assets are loaded for the buffer precision and the embedded-profile settings in force at the
    // time of the call.
    const SessionSettings& settings = Settings();
    return AppEffectsHelper::LoadEffectAssetsForAssetLoader(
        std::move(loader), std::move(data),
        AppEffectsHelper::GetEffectAssetLoadOptions(settings.ImageProcessingBufferPrecision,
                                                    settings.InputImageUseEmbeddedProfile,
                                                    settings.RequireEmbeddedProfileMatchesPixelFormat));
}

Task<> WorkspaceCurrentEffectsManager::LoadEffectAssetsForFile(CustomFilePtr file) {
    if (!file)
        return {};
    CustomFileSavedProperties* saved = file->FindSavedProperties();
    const std::shared_ptr<CombinedExtraEffectData> chain = saved ? saved->CombinedExtraEffectData : nullptr;
    if (!file->EffectChainAssetLoader() && HasEffects(chain.get())) {
        // The same hand-over as in `AdoptAssetLoader`, with the file as the new holder: it takes
        // its reference before the creator's is given up.
        const auto loader = std::make_shared<EffectChainAssetLoader>();
        file->SetEffectChainAssetLoader(loader);
        loader->RemoveReference();
    }
    // Without a chain there is nothing to load for, so a loader left from an earlier one is
    // released.
    if (!chain) {
        file->SetEffectChainAssetLoader(nullptr);
        return {};
    }
    return LoadEffectAssetsForAssetLoader(file->EffectChainAssetLoader(), chain);
}

Task<> WorkspaceCurrentEffectsManager::LoadEffectAssetsForNewCurrentlyVisibleFileIfNeeded(CustomFilePtr file) {
    if (!file || !file->HasMediaSource() || !AreEffectsSupportedForFile(file.get()) ||
        !Settings().EffectsSettings.RememberEffects || !file->FindSavedProperties() ||
        !file->FindSavedProperties()->CombinedExtraEffectData)
        return {};
    Task<> load = LoadEffectAssetsForFile(file);
    // Assets that were at hand need no tidying afterwards. Only a load that takes time can be
    // overtaken by the next step.
    if (load.IsCompleted())
        return {};
    return UnloadNotNeededEffectAssetsAfter(std::move(load), std::move(file));
}

Task<> WorkspaceCurrentEffectsManager::UnloadNotNeededEffectAssetsAfter(Task<> load, CustomFilePtr file) {
    co_await load;
    // The unload that followed the step ran before these assets had arrived, so it is repeated if
    // the user has gone on to another file.
    if (file != session.CurrentFile())
        UnloadNotNeededEffectAssets(true);
}

void WorkspaceCurrentEffectsManager::ReloadCurrentEffectAssets() {
    if (!effects.AssetLoader())
        return;
    // With the loader gone, the next load makes a new one and does not answer from what the old
    // one held. The task is not awaited here; the result shows in the report that follows it.
    effects.SetAssetLoader(nullptr);
    HandleEffectAssetsUpdated(true);
}

CustomFileList WorkspaceCurrentEffectsManager::GetFilesToKeepEffectAssetsFor(bool keepEvenIfEffectsDisabled) const {
    // If effects are not remembered, other files have no chain of their own to hold assets for.
    // Hidden effects count as needing none either, unless the caller insists.
    if (!Settings().EffectsSettings.RememberEffects || !(keepEvenIfEffectsDisabled || areEffectsVisible))
        return {};
    return GetFilesToPreload(session, ui);
}

CustomFileList WorkspaceCurrentEffectsManager::FilesWithEffects() const {
    const EffectsSettings& settings = Settings().EffectsSettings;
    CustomFileList files;
    for (const CustomFilePtr& file : session.FilesInGivenOrder()) {
        const CustomFileSavedProperties* saved = file->FindSavedProperties();
        // The visible file's chain is in the manager, and its saved properties may be behind.
        // Under `KeepEffects` that chain travels from file to file and is not counted as the
        // file's own.
        if (file == visibleFile ? !settings.KeepEffects && HasEffects(effects.Data().get())
                                : settings.RememberEffects && saved && HasEffects(saved->CombinedExtraEffectData.get()))
            files.push_back(file);
    }
    return files;
}

bool WorkspaceCurrentEffectsManager::ShouldKeepEffectAssetsForFile(const CustomFilePtr& file,
                                                                   bool keepEvenIfEffectsDisabled) const {
    const CustomFileList keep = GetFilesToKeepEffectAssetsFor(keepEvenIfEffectsDisabled);
    // A null file is never to be kept, and the check on it comes before the search.
    return file && std::ranges::find(keep, file) != keep.end();
}

void WorkspaceCurrentEffectsManager::UnloadNotNeededEffectAssets(bool keepEvenIfEffectsDisabled) {
    CustomFileList keep = GetFilesToKeepEffectAssetsFor(keepEvenIfEffectsDisabled);
    // The current file keeps its assets even when the list is empty, for example because effects
    // are not remembered.
    if (session.CurrentFile())
        keep.push_back(session.CurrentFile());
    session.UnloadEffectAssetsForFilesNotInList(keep);
}

void WorkspaceCurrentEffectsManager::ClearAllEffectAssetsIfUnsupported(bool emitViewUpdated) {
    const bool isCanvas = Settings().ImageRenderMode == CustomImageRenderMode::CanvasBitmap;
    // Outside the canvas mode each loader is released; within it, only those of videos.
    for (const CustomFilePtr& file : session.GetLoadedEffectAssetLoaderFiles())
        if (!isCanvas || file->IsVideo())
            file->SetEffectChainAssetLoader(nullptr);
    // Depends on the source on screen and not on the mode: while a canvas source is still shown,
    // the live loader stays. The result is kept in a variable because it is needed again after the
    // loader has gone.
    const bool drops = effects.AssetLoader() && !CurrentlyVisibleMediaSupportsEffects();
    if (drops)
        effects.SetAssetLoader(nullptr);
    if (emitViewUpdated && drops)
        InvokeCurrentEffectsUpdated({EffectAssets});
}

void WorkspaceCurrentEffectsManager::HandleSettingsChanged(const AppSettings& previousApp,
                                                           const SessionSettings& previous) {
    // The session has the new settings by now; the arguments are the ones before them.
    const SessionSettings& settings = Settings();
    if (previousApp.PreloadImages != session.SavedAppSettings().PreloadImages)
        UnloadNotNeededEffectAssets(true);
    if (previous.ImageRenderMode != settings.ImageRenderMode &&
        settings.ImageRenderMode != CustomImageRenderMode::CanvasBitmap)
        ClearAllEffectAssetsIfUnsupported(true);
    // Acts only when remembering is turned off. Turning it on leaves nothing to release.
    if (previous.EffectsSettings.RememberEffects != settings.EffectsSettings.RememberEffects &&
        !settings.EffectsSettings.RememberEffects)
        UnloadNotNeededEffectAssets(true);
    // The precision is part of the options that assets are loaded with, so those held no longer
    // fit.
    if (previous.ImageProcessingBufferPrecision != settings.ImageProcessingBufferPrecision)
        HandleEffectAssetsUpdated(true);
    // The cached effect was made for the old name. The file on screen keeps its chain, and the new
    // effect comes with the next lookup.
    if (previous.EffectsSettings.InitialEffect != settings.EffectsSettings.InitialEffect)
        ClearCachedInitialEffectData();
}

void WorkspaceCurrentEffectsManager::HandleSessionCleared() {
    // Files may remain after the signal, and then the effects stay as well.
    if (!session.FilesFiltered().empty())
        return;
    ClearEffectData(true, true);
    ClearCachedInitialEffectData();
}

// The initial effect

std::shared_ptr<CombinedExtraEffectData>
WorkspaceCurrentEffectsManager::CreateInitialCombinedExtraEffectData(EffectDataPtr effect, bool ungroup) {
    if (!effect)
        return nullptr;
    // The effect goes under a new root group, which gives the chain the same shape whether it is a
    // single effect or a group. When ungrouping is asked for, a group is dissolved into that root;
    // a single effect stays as it is.
    auto root = std::make_shared<GroupedEffectData>();
    GroupedEffectManager::AddEffect(root.get(), effect);
    if (ungroup && dynamic_cast<const GroupedEffectData*>(effect.get()))
        GroupedEffectManager::UngroupGroupedEffect(root.get(), effect.get());
    auto data = std::make_shared<CombinedExtraEffectData>();
    data->EffectChainData = std::make_shared<EffectChainData>();
    data->EffectChainData->RootGroupedEffect = std::move(root);
    return data;
}

void WorkspaceCurrentEffectsManager::LoadInitialEffectData(bool invokeSynchronousViewUpdated) {
    const std::shared_ptr<CombinedExtraEffectData> previous = effects.Data();
    const bool ungroup =
        Settings().EffectsSettings.InitialEffectExpandState == GroupedEffectInitialExpandState::Ungrouped;
    std::optional<Task<std::optional<InitialEffectData>>> lookup;
    std::optional<InitialEffectData> result;
    std::shared_ptr<CombinedExtraEffectData> chain;
    if (visibleFile && CurrentlyVisibleFileCanSupportEffects()) {
        lookup = GetInitialEffectData();
        // A lookup that is finished already is used right here, so the file starts with its effect
        // and needs no second report. A cancelled one counts as having found nothing.
        if (lookup->IsCompleted()) {
            try {
                result = std::move(*lookup).Result();
            } catch (const OperationCanceled&) {
            }
            chain = CreateInitialCombinedExtraEffectData(result ? result->Effect : nullptr, ungroup);
            lookup.reset();
        }
    }
    // While a lookup is pending this sets null, which keeps the previous file's effects off the
    // new file during the wait.
    effects.SetData(chain, false, true);
    // Stays false during a pending lookup. If something sets it in the meantime, the late result
    // sees that and gives way.
    effects.HasSetCombinedExtraEffectData = HasEffects(chain.get());

    const GroupedEffectData* previousRoot = previous ? previous->Root() : nullptr;
    const GroupedEffectData* newRoot = chain ? chain->Root() : nullptr;
    // When the new chain equals the previous one, as on stepping between two files with the same
    // initial effect, the loader is cloned so that what it has loaded can be used again.
    if (effects.AssetLoader() && previousRoot && newRoot && newRoot->IsEqualTo(*previousRoot, true, true))
        AdoptAssetLoader(effects.AssetLoader()->Clone());
    else
        effects.SetAssetLoader(nullptr);
    effects.EffectRelatedData().Load(nullptr);
    effects.ExtraState = nullptr;

    if (!lookup && effects.Data() != previous)
        DoPostLoadInitialEffectData(result);
    if (invokeSynchronousViewUpdated && effects.Data() != previous)
        InvokeCurrentEffectsUpdated({EffectList, ExtraProcessingEffectProperties});
    // The count is passed by value, so it keeps the number of the present file while the member
    // moves on.
    if (lookup)
        ApplyInitialEffectDataWhenLoaded(std::move(*lookup), visibleFileChangeCount);
}

Task<> WorkspaceCurrentEffectsManager::ApplyInitialEffectDataWhenLoaded(Task<std::optional<InitialEffectData>> lookup,
                                                                        std::uint64_t changeCount) {
    const std::optional<InitialEffectData> result = co_await lookup;
    // After the wait the result is dropped if there is no suitable file, if the shown file has
    // changed, or if a chain was set meanwhile. With a count of 7 at the start and 8 now, the
    // effect belongs to a file that was left.
    if (!visibleFile || !CurrentlyVisibleFileCanSupportEffects() || changeCount != visibleFileChangeCount ||
        effects.HasSetCombinedExtraEffectData)
        co_return;
    const bool ungroup =
        Settings().EffectsSettings.InitialEffectExpandState == GroupedEffectInitialExpandState::Ungrouped;
    auto chain = CreateInitialCombinedExtraEffectData(result ? result->Effect : nullptr, ungroup);
    // Nothing was found, and the live chain was already emptied when the lookup began.
    if (!chain)
        co_return;
    effects.SetData(chain, false, true);
    effects.HasSetCombinedExtraEffectData = HasEffects(chain.get());
    DoPostLoadInitialEffectData(result);
    co_await HandleEffectListUpdated(true, true);
}

void WorkspaceCurrentEffectsManager::DoPostLoadInitialEffectData(const std::optional<InitialEffectData>& result) {
    const GroupedEffectData* root = effects.Data() ? effects.Data()->Root() : nullptr;
    // The effect must still lie directly under the root. After ungrouping it no longer does, so
    // there is neither a group to link to the saved effect nor one to expand.
    if (!root || !result || !result->SavedEffect || !result->Effect ||
        std::ranges::find(root->EffectList(), result->Effect) == root->EffectList().end())
        return;
    if (auto group = std::dynamic_pointer_cast<GroupedEffectData>(result->Effect))
        effects.AssociateGroupedSavedEffect(result->SavedEffect, SavedEffectSourceFromSavedEffectList, group);
    if (Settings().EffectsSettings.InitialEffectExpandState == GroupedEffectInitialExpandState::Expanded)
        Q_EMIT ExpandEffectRequested(result->Effect);
}

Task<std::optional<InitialEffectData>> WorkspaceCurrentEffectsManager::GetInitialEffectData() {
    // Lookups share one cancellation source, so a single cancel reaches all that are waiting. A
    // new source is made only when there is none or the present one has been used.
    if (!initialEffectCancellation || initialEffectCancellation->IsCancellationRequested())
        initialEffectCancellation.emplace();
    const CancellationToken cancellation = initialEffectCancellation->Token();
    // Lookups run one at a time, so a second one finds what the first has cached and does not make
    // the effect again. The lock is held until this coroutine ends.
    const auto held = co_await initialEffectLock.LockAsync();
    if (cancellation.IsCancellationRequested())
        co_return std::nullopt;
    co_return co_await GetInitialEffectDataDirect(cancellation);
}

Task<std::optional<InitialEffectData>>
WorkspaceCurrentEffectsManager::GetInitialEffectDataDirect(CancellationToken cancellation) {
    SavedEffectsStore* store = SavedEffectsStore::Registered();
    // Reads the setting afresh at each call, because it may change during any of the waits below.
    const auto name = [this] { return Settings().EffectsSettings.InitialEffect; };
    if (name().isEmpty() || !store) {
        ClearCachedInitialEffectData();
        co_return std::nullopt;
    }
    if (!store->HasDataLoaded()) {
        co_await store->EnsureDataLoaded();
        if (cancellation.IsCancellationRequested())
            co_return std::nullopt;
        if (name().isEmpty()) {
            ClearCachedInitialEffectData();
            co_return std::nullopt;
        }
    }
    const GroupedSavedEffectDataPtr saved = store->FindSavedEffectByName(name());
    if (!saved) {
        ClearCachedInitialEffectData();
        co_return std::nullopt;
    }
    // The second test finds a saved group that is another object but would make the same effect.
    // The caller gets a clone, so its edits do not reach the cache. A cached null effect means
    // that this group could not be made before, and it is not tried again.
    if (saved == cachedInitialSavedEffectData ||
        (cachedInitialEffectData && store->IsEqualToEffectData(*saved, *cachedInitialEffectData)))
        co_return InitialEffectData{saved, cachedInitialEffectData ? cachedInitialEffectData->Clone(true) : nullptr};

    ClearCachedInitialEffectData();
    EffectDataPtr effect = co_await store->CreateEffectData(saved, cancellation);
    if (cancellation.IsCancellationRequested())
        co_return std::nullopt;
    // The cache is filled only if the setting still leads to this saved group after the wait;
    // otherwise it would hold an effect for a name no longer chosen. The caller gets its result in
    // either case.
    if (!name().isEmpty() && store->FindSavedEffectByName(name()) == saved) {
        cachedInitialSavedEffectData = saved;
        cachedInitialEffectData = effect ? effect->Clone(true) : nullptr;
    }
    if (!effect)
        co_return std::nullopt;
    co_return InitialEffectData{saved, std::move(effect)};
}

void WorkspaceCurrentEffectsManager::CancelGetInitialEffectData() {
    // The member is emptied before the cancel, so anything that resumes because of it finds no
    // source and starts a new one.
    if (initialEffectCancellation)
        std::exchange(initialEffectCancellation, std::nullopt)->Cancel();
}

void WorkspaceCurrentEffectsManager::ClearCachedInitialEffectData() {
    cachedInitialSavedEffectData = nullptr;
    cachedInitialEffectData = nullptr;
}

void WorkspaceCurrentEffectsManager::ConnectSavedEffectsStore() {
    SavedEffectsStore* store = SavedEffectsStore::Registered();
    // The store is looked for only when the manager is made, so one registered later is not
    // listened to.
    if (!store)
        return;
    // Queued from other threads by Qt, and at once on this one.
    connect(store, &SavedEffectsStore::SavedEffectListChanged, this,
            &WorkspaceCurrentEffectsManager::HandleSavedEffectListChanged);
    connect(store, &SavedEffectsStore::SavedEffectReplaced, this,
            &WorkspaceCurrentEffectsManager::HandleSavedEffectReplaced);
    // Queued even on the same thread, so this arrives from the event loop after the store's own
    // call has returned.
    connect(store, &SavedEffectsStore::IsSavingBlockedByDataLoadErrorChanged, this,
            &WorkspaceCurrentEffectsManager::SavedEffectsManagerIsSavingBlockedChanged, Qt::QueuedConnection);
}

void WorkspaceCurrentEffectsManager::HandleSavedEffectListChanged() {
    const SavedEffectsStore* store = SavedEffectsStore::Registered();
    const QString& name = Settings().EffectsSettings.InitialEffect;
    // An initial effect whose name can no longer be found is taken out of the settings. A store
    // that has not loaded finds nothing either, so its answer is not used.
    if (store && !name.isEmpty() && store->HasDataLoaded() && !store->FindSavedEffectByName(name))
        RequestInitialEffectSetting({});
}

void WorkspaceCurrentEffectsManager::HandleSavedEffectReplaced(const GroupedSavedEffectDataPtr& replacement,
                                                               const GroupedSavedEffectDataPtr& replaced) {
    // Files keep saved state that can refer to the replaced group, and this state is updated
    // whether or not the group is also the initial effect.
    for (const CustomFilePtr& file : session.FilesInGivenOrder()) {
        const CustomFileSavedProperties* saved = file->FindSavedProperties();
        if (!saved || !saved->EffectsExtraState || !saved->EffectsExtraState->EffectComponentSavedStateMap)
            continue;
        for (const auto& [id, state] : *saved->EffectsExtraState->EffectComponentSavedStateMap)
            if (state)
                state->HandleSavedEffectReplaced(replacement, replaced.get());
    }
    const SavedEffectsStore* store = SavedEffectsStore::Registered();
    if (!store || !replaced)
        return;
    const QString oldName = store->NameOf(*replaced);
    const QString newName = replacement ? store->NameOf(*replacement) : QString();
    const QString& setting = Settings().EffectsSettings.InitialEffect;
    // The setting follows a rename: with "warm" set, replacing "Warm" by "Warm 2" asks for "Warm
    // 2", and removing it asks for an empty name. A replacement under the same name changes
    // nothing here.
    if (!oldName.isEmpty() && newName != oldName && !setting.isEmpty() &&
        setting.compare(oldName, Qt::CaseInsensitive) == 0)
        RequestInitialEffectSetting(newName);
}

void WorkspaceCurrentEffectsManager::RequestInitialEffectSetting(const QString& name) {
    // Starts from the saved application settings and puts this window's session settings in, so
    // only the name differs from what holds here. Nothing is changed in place; the signal leaves
    // the saving to its receiver.
    AppSettings settings = session.SavedAppSettings();
    settings.SavedSessionSettings = Settings();
    settings.SavedSessionSettings.EffectsSettings.InitialEffect = name;
    Q_EMIT SaveSettingsRequested(settings);
}

} // namespace Vistaloom
