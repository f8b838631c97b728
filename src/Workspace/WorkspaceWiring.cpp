/*
 * Connects the managers of one window to each other and turns their signals into view updates on
 * the hub's events manager. The constructor makes the connections first, then applies the screen
 * and the settings once by hand, as a starting state. Handlers with several steps hold a deferral
 * while they work, so that their updates leave merged when the last deferral ends. Qt calls slots
 * in the order of connection, so the order of the Connect calls matters. What has to outlast a
 * single signal is kept in fields: the deferral of a medium switch, the blocks of a dialog, and
 * the view to return to after a slideshow.
 */
#include "Workspace/WorkspaceWiring.h"

#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "CoreDialogs/WorkspaceDialogManager.h"
#include "Foundation/CustomColorConverter.h"
#include "Platform/SharedDispatcherTimer.h"
#include "Session/PhotoSession.h"
#include "Settings/Lifecycle/AppEventManager.h"
#include "Workspace/Color/WorkspaceDisplayInfoManager.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"
#include "Workspace/Histograms/WorkspaceImageHistogramManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/MediaViews.h"
#include "Workspace/Media/NeighborPreloader.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Window/DefaultExportProfileFollower.h"
#include "Workspace/Window/WorkspaceCursorManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <QScreen>
#include <QWidget>

namespace Vistaloom {

namespace {

using LayoutManager = WorkspaceMediaLayoutManager;
using MediaManager = WorkspaceCurrentMediaManager;
using NavigationManager = WorkspaceMediaNavigationManager;
using UIState = WorkspaceUIManagerExtra;
using enum ViewUpdateType;

} // namespace

WorkspaceWiring::WorkspaceWiring(CombinedWorkspace& hub, SharedDispatcherTimer& mainTimer) : QObject(&hub), hub(hub) {
    ConnectWindow(mainTimer);
    ConnectFiles();
    ConnectMedia();
    FollowDefaultExportProfile(hub);
    // Last, so that the window refreshes when all the rest has been done.
    ConnectViewUpdates();
    ApplyScreen();
    // Null says that there are no earlier settings: the layout is told so, and the step for the
    // media controls, which needs two states to compare, is left out.
    ApplySettings(nullptr);
}

void WorkspaceWiring::ConnectViewUpdates() {
    const auto on = [this](auto& sender, auto signal, ViewUpdates updates) {
        // The inner lambda takes no arguments, which Qt allows for a signal with any parameters,
        // so one helper serves them all. The updates are copied into it, because they are needed
        // long after this call has returned.
        connect(&sender, signal, this, [this, updates] { hub.Events().InvokeViewUpdated(updates); });
    };
    // The braced list deduces a single type, so only signals with the same parameters can stand in
    // it; others need a line of their own.
    for (const auto signal : {&PhotoSession::SessionStarted, &PhotoSession::StorageFilesLoadedOrFiltered,
                              &PhotoSession::FilesSelected, &PhotoSession::FilesFlagged,
                              &PhotoSession::CanClearSessionChanged, &PhotoSession::CanClearExtendedSessionChanged})
        on(hub.Session(), signal, {Session});
    on(hub.Session(), &PhotoSession::OrderingProgressMade, {OrderingProgress});
    on(hub.Session(), &PhotoSession::IsLoadingSessionChanged, {LoadingFilesOrImage});
    on(hub, &IUIManagerExtra::ViewModeChanged, {ViewMode});
    on(hub, &IUIManagerExtra::IsMainMenuOpenChanged, {MainMenuOpen});
    on(hub.UI(), &UIState::SystemUISettingsChanged, {SystemUISettings});
    on(hub.Layout(), &LayoutManager::LayoutUpdated, {Layout});
    on(hub.Layout(), &LayoutManager::DpiChanged, {ViewDpi});
    on(hub.ImageProcessing(), &WorkspaceImageProcessingResourcesManager::LoadedImageProcessingResources,
       {Layout, Settings});
    on(hub.Media(), &MediaManager::CurrentFileChanged, {Session, CurrentFile, LoadingFilesOrImage});
    on(hub.Media(), &MediaManager::CurrentFileInfoLoaded, {FileInfo});
    on(hub.Media(), &MediaManager::IsLoadingCurrentImageChanged, {LoadingFilesOrImage});
    on(hub.Media(), &MediaManager::CurrentlyVisibleMediaFullyLoaded,
       {FileInfo, FrameInfo, Frame, Layout, Session, Image, LoadingFilesOrImage, PlaybackPosition});
    on(hub.Navigation(), &NavigationManager::PlayingChanged, {Session});
    on(hub.Navigation(), &NavigationManager::IsTemporarilyPausedChanged, {Session});
    on(hub.Navigation(), &NavigationManager::IsChangePictureBlockedChanged, {Layout, Session});
    connect(&hub.Effects(), &WorkspaceCurrentEffectsManager::CurrentEffectsUpdated, this,
            [this](const WorkspaceCurrentEffectsUpdates& kinds) {
                using enum WorkspaceCurrentEffectsUpdateType;
                // Inside this lambda the bare names mean the kinds of effect updates and hide the
                // ViewUpdateType names of the same spelling, so the right-hand sides below are
                // written in full. The kinds are gathered first, so that several of them make one
                // refresh even when no deferral is held.
                ViewUpdates updates;
                for (const auto kind : kinds) {
                    switch (kind) {
                    case EffectList: updates |= {ViewUpdateType::EffectList}; break;
                    case EffectProperties: updates |= {ViewUpdateType::EffectProperties}; break;
                    case EffectAssets: updates |= {ViewUpdateType::EffectAssets}; break;
                    case ExtraProcessingEffectProperties:
                        updates |= {ViewUpdateType::ExtraProcessingEffectProperties};
                        break;
                    case ExtraProcessingEffectAssets: updates |= {ViewUpdateType::ExtraProcessingEffectAssets}; break;
                    }
                }
                hub.Events().InvokeViewUpdated(updates);
            });
    // The file's own colour choices change how it is drawn, and what its details say.
    on(hub.Effects().EffectManager(), &EffectManager::EffectRelatedDataChanged, {CurrentFileDisplaySettings, FileInfo});
}

void WorkspaceWiring::ConnectWindow(SharedDispatcherTimer& mainTimer) {
    const AppEventManager& application = AppEventManager::AppManager();
    connect(&application, &AppEventManager::ApplicationSuspendingOrExiting, this,
            [this, &mainTimer](const AppSuspendingOrExitingEventArgs& args) {
                // The timer is told first, here and on resuming, so that listeners of the hub's
                // signal find it already in its new state.
                mainTimer.SetSuspended(true);
                Q_EMIT hub.ApplicationSuspendingOrExiting(args);
            });
    connect(&application, &AppEventManager::ApplicationResuming, this, [this, &mainTimer] {
        mainTimer.SetSuspended(false);
        Q_EMIT hub.ApplicationResuming();
    });
    connect(&hub.UI(), &UIState::IsMainMenuOpenChanged, &hub, &IUIManagerExtra::IsMainMenuOpenChanged);
    connect(&hub.UI(), &UIState::WindowVisibilityChanged, &hub, &IUIManager::WindowVisibilityChanged);
    // The layout gets the new screen's ratio and density before the display manager reacts to the
    // change.
    connect(&hub.UI(), &UIState::ScreenChanged, this, [this] {
        ApplyScreen();
        hub.Display().HandleScreenChanged();
    });
    connect(&hub.Layout(), &LayoutManager::CancelOngoingManipulationsRequested, &hub.UI(),
            &UIState::CancelOngoingManipulations);

    connect(&hub.Dialogs(), &WorkspaceDialogManager::DialogShown, this, [this] {
        // Each entry holds one block for as long as it stays in the vector. A shown dialog adds
        // four: one for hiding the cursor and one for each of the three features. Clearing the
        // vector when the dialog is hidden lets go of them together.
        dialogBlocks.push_back(hub.BlockAutoHideCursor());
        for (const UIFeature feature : {UIFeature::CoreKeyPressEvents, UIFeature::DropFiles, UIFeature::EdgeClick})
            dialogBlocks.push_back(hub.UI().Block(feature));
    });
    connect(&hub.Dialogs(), &WorkspaceDialogManager::DialogHidden, this, [this] { dialogBlocks.clear(); });
    // Hooked to the preview signal, so the cursor is settled before the listeners of ViewUpdated
    // run. As it is worked out anew with each merged update, it needs no connections of its own to
    // the settings, the files or the view mode.
    connect(&hub.Events(), &WorkspaceCombinedEventsManager::PreviewViewUpdated, this,
            &WorkspaceWiring::UpdateCursorHiding);

    connect(&hub.SettingsManager(), &IWindowSettings::SettingsChanged, this,
            [this](const AppSettings*, const SessionSettings* previous, bool haveSessionSettingsChanged) {
                // Without this, the window would refresh for Settings before the layout and the
                // theme had taken the new values. With it, the update below and the Settings and
                // Layout from ApplySettings go out as one when the handler returns.
                const auto oneRefresh = hub.Events().DeferViewUpdated();
                hub.Events().InvokeViewUpdated({Settings});
                if (haveSessionSettingsChanged)
                    ApplySettings(previous);
            });
}

void WorkspaceWiring::ConnectFiles() {
    connect(&hub.SelectFiles(), &WorkspaceSelectFilesManager::BeforeSelectedFilesAdded, &hub.Navigation(),
            &NavigationManager::SetPlayOnMediaLoaded);
    connect(&hub.SelectFiles(), &WorkspaceSelectFilesManager::AfterSelectedFilesAdded, this, [this] {
        const auto oneRefresh = hub.Events().DeferViewUpdated();
        const bool isEmpty = hub.Session().FilesFiltered().empty();
        // The wish to play was set before the files were added. It is withdrawn only if the list
        // is empty and nothing is loading any more, since a load under way may still bring a file.
        // This has to happen before the next call, which acts on that wish.
        if (isEmpty && !hub.Session().IsLoadingFiles())
            hub.Navigation().SetPlayOnMediaLoaded(false);
        hub.Navigation().PlayOnMediaLoadIfNeeded();
        hub.Media().HandleSelectedFilesAdded();
        // With an empty list the update is All, for which Concerns answers yes whatever kinds a
        // listener names.
        hub.Events().InvokeViewUpdated({isEmpty ? All : Session});
    });
    // The answer goes back through the reference, so the slot has to run directly within the emit;
    // a queued call would come too late for the one who asks.
    connect(&hub.Session(), &PhotoSession::MediaLoadSizeRequested, this, [this](MediaLayoutSizeRequestedArgs& args) {
        args.Size = hub.Layout().GetMediaLoadSizeForFile(*args.File, args.File == hub.Media().CurrentlyVisibleFile());
    });
}

void WorkspaceWiring::ConnectMedia() {
    MediaManager& media = hub.Media();
    connect(&media, &MediaManager::CurrentFileChanged, this,
            [this](const CustomFilePtr& now, const CustomFilePtr& old) {
                // The signal can name the same file twice, and then a manipulation under way goes
                // on.
                if (now != old)
                    hub.UI().CancelOngoingManipulations();
            });
    connect(&hub.Effects(), &WorkspaceCurrentEffectsManager::SaveSettingsRequested, &hub.SettingsManager(),
            &WorkspaceSettingsManager::SaveSettings);
    // A histogram of the shown file counts it in the input colour space that its effects choose.
    hub.Histograms().SetExtraImagePropertiesProvider([&hub = hub](const CustomFile& file) -> EffectSnapshotPtr {
        // Files are compared by address. A file other than the visible one gets null, because the
        // snapshot belongs to what the views show now.
        return hub.Media().CurrentlyVisibleFile().get() == &file ? hub.Views().CurrentEffectSnapshot() : nullptr;
    });
    connect(&hub.Effects(), &WorkspaceCurrentEffectsManager::CurrentEffectsUpdated, &hub.Histograms(),
            [this](const WorkspaceCurrentEffectsUpdates& kinds) {
                using enum WorkspaceCurrentEffectsUpdateType;
                // The other kinds, such as a changed effect list, leave the histograms as they
                // are.
                if (std::ranges::any_of(kinds, [](auto kind) {
                        return kind == ExtraProcessingEffectProperties || kind == ExtraProcessingEffectAssets;
                    }))
                    Q_EMIT hub.Histograms().ExtraImagePropertiesChanged();
            });
    connect(&media, &MediaManager::SaveMediaLayoutRequested, this,
            [this](const CustomFilePtr& file) { hub.Layout().State().SaveTo(file->SavedProperties()); });
    connect(&media, &MediaManager::CurrentlyBlankedFileChanged, this, [this](const CustomFilePtr& previous) {
        // Only the current file's step out of the blank state needs this. If the current file has
        // changed as well, CurrentFileChanged brings its own Session update.
        if (previous && previous == hub.Session().CurrentFile())
            hub.Events().InvokeViewUpdated({Session});
    });
    connect(&media, &MediaManager::CurrentlyVisibleMediaChangeStageChanged, this,
            [this](CurrentlyVisibleMediaChangeStage stage) {
                using Stage = CurrentlyVisibleMediaChangeStage;
                // The first stage of a switch takes the deferral, and later stages find it held
                // and keep it. Disposing of it lets the gathered updates out, so both closing
                // stages must come through here, or the window would stop refreshing.
                if (stage == Stage::None || stage == Stage::CompletedSyncPart)
                    mediaChange.Dispose();
                else if (!mediaChange)
                    mediaChange = hub.Events().DeferViewUpdated();
            });
    connect(&media, &MediaManager::CurrentlyVisibleMediaChanged, this,
            [this](const CurrentlyVisibleMediaChangedArgs& args) {
                const bool fileChanged = args.NewFile != args.OldFile;
                const bool sourceChanged = args.NewMediaSource != args.OldMediaSource;
                if (!fileChanged && !sourceChanged)
                    return;
                const auto oneRefresh = hub.Events().DeferViewUpdated();
                // The effects take the new medium first, then the layout, and the hub's signal
                // comes last, so that its listeners find both already up to date.
                hub.Effects().HandleCurrentlyVisibleMediaSourceChanged(args.NewFile, args.NewMediaSource, args.OldFile);
                LayOutVisibleMedium(fileChanged, sourceChanged);
                Q_EMIT hub.CurrentlyVisibleMediaSourceChanged();
            });

    connect(&hub.Playback(), &WorkspacePlaybackManager::CurrentlyVisibleMediaPropertyChanged, this,
            [this](CurrentlyVisibleMediaPropertyChangeType type) {
                const auto oneRefresh = hub.Events().DeferViewUpdated();
                // A change of FrameInfo stops after this update. A change of Frame goes on to add
                // Layout, FileInfo and Frame, and the deferral above joins the four into one
                // refresh.
                hub.Events().InvokeViewUpdated({FrameInfo});
                if (type == CurrentlyVisibleMediaPropertyChangeType::FrameInfo)
                    return;
                // The pages of a file need not be of one size.
                LayOutVisibleMedium(false, false);
                hub.Events().InvokeViewUpdated({Layout, FileInfo});
                if (type == CurrentlyVisibleMediaPropertyChangeType::Frame)
                    hub.Events().InvokeViewUpdated({Frame});
            });
    connect(&hub.Navigation(), &NavigationManager::PlayingChanged, this, [this] {
        // The show has one file at a time; the thumbnails that the user had come back when it ends, unless the user
        // chose a view meanwhile.
        using enum UIMediaViewModeOption;
        WorkspaceViewManager& view = hub.View();
        if (hub.IsPlayingSlideshow()) {
            // Remembered only from a thumbnail view, so that a further signal during the show,
            // when the view is already Single, does not overwrite it. Started from Grid, the show
            // stores Grid and switches to Single; at its end Grid comes back. If the user has
            // opened the Sidebar by then, the Sidebar stays.
            if (view.CurrentViewMode() != Single)
                viewModeBeforeSlideshow = view.CurrentViewMode();
            view.SetCurrentViewMode(Single);
        } else if (const auto mode = std::exchange(viewModeBeforeSlideshow, std::nullopt);
                   mode && view.CurrentViewMode() == Single) {
            view.SetCurrentViewMode(*mode);
        }
        hub.Media().Preloader().PreloadNextPreviousImagesIfNeeded();
    });
}

// Hands the layout the visible file's saved properties and the medium's size. The size has three
// cases: no value when there is no source, an empty Size when the source does not know its
// dimensions, and otherwise the dimensions. The two flags are only passed on; both are false when
// just the size may have changed, as between pages.
void WorkspaceWiring::LayOutVisibleMedium(bool fileChanged, bool sourceChanged) {
    const CustomFilePtr& file = hub.Media().CurrentlyVisibleFile();
    std::optional<Size> size;
    if (const CustomMediaSourcePtr& source = hub.Media().CurrentlyVisibleMediaSource())
        size = source->Dimensions().value_or(Size{});
    hub.Layout().Edit()->HandleCurrentlyVisibleMediaSourceChanged(
        file != nullptr, file ? file->FindSavedProperties() : nullptr, size, fileChanged, sourceChanged);
}

void WorkspaceWiring::ApplySettings(const SessionSettings* previous) {
    const SessionSettings& settings = hub.Settings();
    hub.Layout().Edit()->HandleSettingsChanged(previous);
    // Auto passes no value, which leaves the choice to the shell; otherwise true stands for dark.
    hub.Shell().UpdateTheme(settings.Theme == CustomTheme::Auto ? std::nullopt
                                                                : std::optional(settings.Theme == CustomTheme::Dark),
                            CustomColorConverter::ColorFromString(settings.BackgroundColor));
    hub.Shell().SetHideMainMenuButtonText(settings.HideMainMenuButtonText);
    // Never opens a closed menu at once, unless toggling is blocked. The other options do not
    // close an open menu here.
    if (settings.HideMenuOption == HideMenuOption::Never && !hub.IsMainMenuOpen() &&
        !hub.UI().IsBlocked(UIFeature::MainMenuToggle))
        hub.ToggleMainMenu(true);
    if (previous)
        ApplyMediaControlsSettings(*previous);
    hub.Events().InvokeViewUpdated({Settings, Layout});
}

// Shows or hides the media controls when the option that fits the visible file has changed. Both
// settings are read for the same file, so that like is compared with like: with an image shown, a
// new VideoSettings.ShowControls finds two equal options and does nothing. With no file, the
// multi-frame option counts. A change to anything but Always or Never leaves the controls as they
// are.
void WorkspaceWiring::ApplyMediaControlsSettings(const SessionSettings& previous) {
    const CustomFilePtr& file = hub.Media().CurrentlyVisibleFile();
    const auto optionIn = [&](const SessionSettings& settings) {
        return file && file->IsVideo() ? settings.VideoSettings.ShowControls
                                       : settings.MultiFrameImageSettings.ShowControls;
    };
    const ShowMediaControlsOption option = optionIn(hub.Settings());
    const bool isAlways = option == ShowMediaControlsOption::Always;
    if (option != optionIn(previous) && (isAlways || option == ShowMediaControlsOption::Never))
        hub.UI().ToggleMediaControls(isAlways);
}

void WorkspaceWiring::ApplyScreen() {
    const QScreen& screen = *hub.Window().screen();
    // Qt measures the density in device-independent pixels, so the ratio turns it into device
    // pixels: 110 at a ratio of 2 becomes 220.
    hub.Layout().SetScreen(screen.devicePixelRatio(), screen.physicalDotsPerInch() * screen.devicePixelRatio());
}

void WorkspaceWiring::UpdateCursorHiding() {
    // Over an empty window there is nothing for the cursor to cover.
    const bool showsThumbnails =
        hub.CurrentViewMode() != UIMediaViewModeOption::Single && !hub.Session().FilesFiltered().empty();
    // Needs the setting and something on show. In single view, files in the list do not count
    // until one of them is visible, so the cursor stays while the first one loads.
    hub.Cursor().SetAutoHideCursor(hub.Settings().AutoHideCursor &&
                                   (hub.Media().CurrentlyVisibleFile() || showsThumbnails));
}

} // namespace Vistaloom
