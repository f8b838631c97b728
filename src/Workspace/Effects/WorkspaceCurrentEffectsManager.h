// The keeper of a window's effects. It owns the window's EffectManager, which always holds the chain of the visible
// file: as the visible file changes, it stores the chain into the file that is left and puts in the new file's own,
// the chain that was shown (to keep effects from file to file) or the saved effect that every file starts with.
// It loads the assets of the shown chain and keeps those of the preloaded neighbours, and reports every change as
// a list of update kinds, which the hub turns into refreshes of the window. Interface thread.
#pragma once

#include "Imaging/Effects/IEffectData.h"
#include "MediaSources/CustomMediaSource.h"
#include "Platform/AsyncLock.h"
#include "Session/SessionRequests.h"
#include "Storage/Effects/EffectManager.h"

#include <QObject>

namespace Vistaloom {

class IUIManagerExtra;
class PhotoSession;
struct AppSettings;
struct SessionSettings;

enum class WorkspaceCurrentEffectsUpdateType {
    EffectList = 0,
    EffectProperties = 1,
    EffectAssets = 2,
    ExtraProcessingEffectProperties = 3,
    ExtraProcessingEffectAssets = 4,
};
using WorkspaceCurrentEffectsUpdates = std::vector<WorkspaceCurrentEffectsUpdateType>;

/// A saved group and the effect made from it.
struct InitialEffectData {
    GroupedSavedEffectDataPtr SavedEffect;
    EffectDataPtr Effect;
};

class WorkspaceCurrentEffectsManager : public QObject {
    Q_OBJECT

public:
    WorkspaceCurrentEffectsManager(IUIManagerExtra& ui, PhotoSession& session);
    ~WorkspaceCurrentEffectsManager() override;

    Vistaloom::EffectManager& EffectManager() { return effects; }
    const Vistaloom::EffectManager& EffectManager() const { return effects; }
    const CustomFilePtr& CurrentlyVisibleFile() const { return visibleFile; }
    const CustomMediaSourcePtr& CurrentlyVisibleMediaSource() const { return visibleSource; }
    /// Grows at each change of the visible file, so that late results can tell that it changed.
    std::uint64_t CurrentlyVisibleFileChangeCount() const { return visibleFileChangeCount; }
    /// Grows at each edit reported to the handlers below, which change the shown chain in place.
    std::uint64_t EditCount() const { return editCount; }

    // Which files can have effects.
    static bool CanEffectsBeSupportedForFile(const CustomFile* file);
    bool AreEffectsSupportedForFile(const CustomFile* file) const;
    bool CurrentlyVisibleMediaSupportsEffects() const;
    bool CurrentlyVisibleFileCanSupportEffects() const;

    /// The hub calls this as the visible file or its medium changes, while it holds the window's refreshes back.
    void HandleCurrentlyVisibleMediaSourceChanged(CustomFilePtr newFile, CustomMediaSourcePtr newMediaSource,
                                                  const CustomFilePtr& oldFile);

    /// While one is held, the kinds are merged and go out once, in the order in which they first came.
    CustomDeferral DeferCurrentEffectsUpdated();
    void InvokeCurrentEffectsUpdated(const WorkspaceCurrentEffectsUpdates& kinds);

    // What the editors call after a change of the shown chain.
    Task<> HandleEffectPropertiesUpdated(bool haveAssetsChanged, bool hasExtraProcessingEffectPropertiesChanged,
                                         bool haveExtraProcessingEffectAssetsChanged);
    Task<> HandleEffectListUpdated(bool loadEffectAssets, bool haveExtraProcessingEffectPropertiesChanged);
    Task<> HandleEffectAssetsUpdated(bool haveExtraProcessingEffectAssetsChanged);

    bool AreEffectsVisible() const { return areEffectsVisible; }
    /// Toggles without a value.
    void SetEffectsVisibility(std::optional<bool> show, bool emitViewUpdated);

    /// Empties the shown chain; the file's colour options stay.
    void ClearEffectData(bool clearAssetCache, bool emitViewUpdated);
    /// Every file of the session forgets its chain and colour options, and the window's are reset.
    void ClearEffectsForAllFiles(bool emitViewUpdated);

    // The chains that files which are not shown would have, for export, printing and prepared views.
    Task<std::shared_ptr<CombinedExtraEffectData>>
    GetCombinedExtraEffectDataIfLoaded(CustomFilePtr file, bool ignoreAreEffectsEnabled, bool includeEffectChainData);
    /// The chain itself, not a copy, and the handle of its assets: the file's own or the one that would be kept.
    /// Empty when only the initial effect could give the file a chain.
    struct LoadedChain {
        std::shared_ptr<CombinedExtraEffectData> Chain;
        EffectChainAssetLoaderPtr AssetLoader;
    };
    LoadedChain GetChainIfLoaded(const CustomFile* file) const;
    bool MayHaveEffectChainDataIfLoaded(const CustomFile* file, bool ignoreAreEffectsEnabled) const;
    const EffectRelatedDataForFile* GetEffectRelatedDataIfLoaded(const CustomFile* file) const;

    // Assets.
    Task<> LoadCurrentEffectAssets(bool loadEvenIfMediaSourceNull);
    /// The current-media manager awaits it before it shows `file`, so that its effects show with it.
    Task<> LoadEffectAssetsForNewCurrentlyVisibleFileIfNeeded(CustomFilePtr file);
    /// What the media load of a file with a remembered chain awaits.
    Task<> LoadEffectAssetsForFile(CustomFilePtr file);
    void ReloadCurrentEffectAssets();
    CustomFileList GetFilesToKeepEffectAssetsFor(bool keepEvenIfEffectsDisabled) const;
    /// The listed files whose effects are held by this window alone, and go with the list: the one shown, unless they
    /// carry over to the next file, and those that remember theirs.
    CustomFileList FilesWithEffects() const;
    bool ShouldKeepEffectAssetsForFile(const CustomFilePtr& file, bool keepEvenIfEffectsDisabled) const;
    void UnloadNotNeededEffectAssets(bool keepEvenIfEffectsDisabled);
    void ClearAllEffectAssetsIfUnsupported(bool emitViewUpdated);

    // The saved effect that every file starts with.
    Task<std::optional<InitialEffectData>> GetInitialEffectData();
    static std::shared_ptr<CombinedExtraEffectData> CreateInitialCombinedExtraEffectData(EffectDataPtr effect,
                                                                                         bool ungroup);

Q_SIGNALS:
    void CurrentEffectsUpdated(const Vistaloom::WorkspaceCurrentEffectsUpdates& kinds);
    /// Settings to store, in which the saved effect that files start with has been renamed or cleared.
    void SaveSettingsRequested(const Vistaloom::AppSettings& settings);
    /// The card of that effect is to open.
    void ExpandEffectRequested(const Vistaloom::EffectDataPtr& effect);
    void AreEffectsVisibleChanged();
    void SavedEffectsManagerIsSavingBlockedChanged();

private:
    const SessionSettings& Settings() const;
    void AdoptAssetLoader(EffectChainAssetLoaderPtr created);
    void StoreLeftFile(CustomFile& file, bool couldCarryEffects, bool hadMediaSource);
    bool RestoreFile(const CustomFilePtr& file);
    Task<> LoadEffectAssetsForAssetLoader(std::shared_ptr<EffectChainAssetLoader> loader,
                                          std::shared_ptr<CombinedExtraEffectData> data);
    /// The visible file's load that had to wait, after which the assets of a file left meanwhile go.
    Task<> UnloadNotNeededEffectAssetsAfter(Task<> load, CustomFilePtr file);
    void HandleSettingsChanged(const AppSettings& previousApp, const SessionSettings& previous);
    void HandleSessionCleared();

    // The initial effect.
    void LoadInitialEffectData(bool invokeSynchronousViewUpdated);
    Task<> ApplyInitialEffectDataWhenLoaded(Task<std::optional<InitialEffectData>> lookup, std::uint64_t changeCount);
    Task<std::optional<InitialEffectData>> GetInitialEffectDataDirect(CancellationToken cancellation);
    void DoPostLoadInitialEffectData(const std::optional<InitialEffectData>& result);
    void CancelGetInitialEffectData();
    void ClearCachedInitialEffectData();
    void ConnectSavedEffectsStore();
    void HandleSavedEffectListChanged();
    void HandleSavedEffectReplaced(const GroupedSavedEffectDataPtr& replacement,
                                   const GroupedSavedEffectDataPtr& replaced);
    void RequestInitialEffectSetting(const QString& name);

    void UpdateCanClearExtendedSession();

    const IUIManagerExtra& ui;
    PhotoSession& session;
    Vistaloom::EffectManager effects;

    CustomDeferralSource deferrals;
    WorkspaceCurrentEffectsUpdates deferredKinds;

    std::uint64_t visibleFileChangeCount = 0;
    std::uint64_t editCount = 0;
    CustomFilePtr visibleFile;
    CustomMediaSourcePtr visibleSource;
    bool areEffectsVisible = true;
    CustomDeferral extendedSessionReason;

    GroupedSavedEffectDataPtr cachedInitialSavedEffectData;
    EffectDataPtr cachedInitialEffectData;
    std::optional<BasicCancellationObject> initialEffectCancellation;
    AsyncLock initialEffectLock;
};

} // namespace Vistaloom
