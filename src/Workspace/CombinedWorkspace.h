#pragma once

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "Platform/Dispatcher.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

#include <memory>

namespace Vistaloom {

class LoadingIndicator;
class MainShellUICommonViewModel;
class MediaViews;
class PhotoSession;
class WorkspaceAsyncOperationManager;
class WorkspaceClipboardManager;
class WorkspaceCurrentEffectsManager;
class WorkspaceCurrentMediaManager;
class WorkspaceCursorManager;
class WorkspaceDialogManager;
class WorkspaceDisplayInfoManager;
class WorkspaceFileManager;
class WorkspaceImageHistogramManager;
class WorkspaceImageProcessingResourcesManager;
class WorkspaceMediaLayoutManager;
class WorkspaceMediaNavigationManager;
class WorkspacePlaybackManager;
class WorkspaceQuickAccessListManager;
class WorkspaceSelectFilesManager;
class WorkspaceSessionManager;
class WorkspaceSettingsManager;
class WorkspaceShellUserProfileManager;
class WorkspaceToolsManager;
class WorkspaceUIManagerExtra;
class WorkspaceViewManager;
class WorkspaceWiring;
struct SessionSettings;

/// The hub of one window. It owns the window's session and managers, turns what they announce into the one refresh
/// signal of `Events()`, and is the `IUIManagerExtra` of the controls that lie below it. Interface thread.
///
/// It is ready as soon as it is made, with the application's settings and an empty session, which the page then starts
/// and fills. Session and managers last as long as the hub; a window that starts over makes a new one. Destroy it
/// after the components that use it, and before its window.
class CombinedWorkspace : public IUIManagerExtra {
    Q_OBJECT

public:
    /// `window` is what dialogs cover and whose cursor is set: the top-level widget, or a page that fills it.
    explicit CombinedWorkspace(QWidget& window);
    ~CombinedWorkspace() override;

    QWidget& Window() const { return window; }
    /// Shuts down as the hub goes. The coroutines of objects whose parent is the hub belong to it.
    const Dispatcher& GetDispatcher() const { return dispatcher; }

    PhotoSession& Session() const;
    /// What holds in this window.
    const SessionSettings& Settings() const;
    WorkspaceCombinedEventsManager& Events() const;
    MainShellUICommonViewModel& Shell() const;

    WorkspaceSettingsManager& SettingsManager() const;
    WorkspaceSessionManager& SessionManager() const;
    WorkspaceUIManagerExtra& UI() const;
    WorkspaceDialogManager& Dialogs() const;
    WorkspaceCursorManager& Cursor() const;
    WorkspaceViewManager& View() const;
    WorkspaceToolsManager& Tools() const;
    WorkspaceAsyncOperationManager& Operations() const;

    WorkspaceFileManager& Files() const;
    WorkspaceSelectFilesManager& SelectFiles() const;
    WorkspaceClipboardManager& Clipboard() const;
    WorkspaceShellUserProfileManager& ShellUserProfile() const;
    WorkspaceQuickAccessListManager& QuickAccess() const;

    WorkspaceCurrentMediaManager& Media() const;
    WorkspaceCurrentEffectsManager& Effects() const;
    WorkspacePlaybackManager& Playback() const;
    LoadingIndicator& Loading() const;
    MediaViews& Views() const;
    WorkspaceMediaLayoutManager& Layout() const;
    WorkspaceMediaNavigationManager& Navigation() const;
    WorkspaceDisplayInfoManager& Display() const;
    WorkspaceImageProcessingResourcesManager& ImageProcessing() const;
    WorkspaceImageHistogramManager& Histograms() const;

    /// For the page, when the visible source has learnt or changed its size.
    void HandleMediaSourceDimensionsChanged();
    /// What the menu takes of the picture's area: in the bottom-bar view its lower bar lies below the thumbnails.
    /// Where the menu overlaps the picture, this is what it covers.
    QMarginsF MainMenuThicknessOverPicture() const;

    // IUIManager
    QWidget* CurrentlyOpenDialog() const override;
    Task<> ShowDialog(QWidget* dialog, bool closeOnClickOutside = false,
                      QWidget* showAsFlyoutForTarget = nullptr) override;
    void HideDialog() override;
    CustomDeferral BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType keyType) override;
    CustomDeferral BlockDefaultContextMenu() override;
    CustomDeferral BlockAutoHideCursor() override;
    QCursor DefaultCursor() const override;
    QCursor OriginalCursor() const override;
    void SetCursor(const QCursor& cursor, bool setLastMovedTime) override;
    void SetCursorByType(Qt::CursorShape cursorType, bool setLastMovedTime = true) override;
    void SetCursorToDefault() override;
    void HideCursor() override;
    bool HasWindowActivated() const override;

    // IUIManagerExtra
    void TogglePanel(PanelType panelType, const PanelToggleOptions& options) override;
    bool IsPanelOpen(PanelType panelType) const override;
    void ToggleMainMenu(std::optional<bool> showOrHide, bool force = false) override;
    bool IsMainMenuOpen() const override;
    CustomDeferral BlockEdgeClick() override;
    CustomDeferral BlockDropFiles() override;
    CustomDeferral BlockChangePicture() override;
    CustomDeferral BlockSlideshowPlay() override;
    CustomDeferral BlockGridViewMode() override;
    bool IsPlayingSlideshow() const override;
    void PauseSlideshow(bool resetImageTime) override;
    UIMediaViewModeOption CurrentViewMode() const override;
    Vistaloom::CurrentlyVisibleMediaSourceType CurrentlyVisibleMediaSourceType() const override;
    bool IsCurrentFileBlanked() const override;
    Task<std::vector<StorageFilePtr>> PickMultipleFiles(PickFileTypeGroup fileTypeGroup) override;
    Task<StorageFilePtr> PickSingleFile(PickFileTypeGroup fileTypeGroup) override;
    Task<StorageFolderPtr> PickSingleFolder(PickFolderType pickFolderType, QString title = {}) override;

private:
    struct Managers;

    QWidget& window;
    Dispatcher dispatcher{this};
    std::unique_ptr<Managers> managers;
    std::unique_ptr<WorkspaceWiring> wiring;
};

} // namespace Vistaloom
