// A small real window, themed, shown and active, that offers what panels, dialogs and controls need of one.
#pragma once

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "CoreComponents/Contracts/IWindowSettings.h"
#include "CoreDialogs/WorkspaceDialogManager.h"
#include "Platform/Dispatcher.h"
#include "Settings/Model/AppSettings.h"

#include <map>

namespace Vistaloom {
class IBasePanel;
}

namespace Vistaloom::Testing {

/// Keeps the settings in memory, by the rules of a real window.
class TestWindowSettings final : public IWindowSettings {
public:
    const SessionSettings& Settings() const override { return Current; }
    const AppSettings& SavedAppSettings() const override { return Saved; }
    void SaveSettings(AppSettings settings) override;

    SessionSettings Current;
    AppSettings Saved;
};

/// Dialogs, panels, the cursor and the pickers are real. What concerns the media is state that a test sets and reads.
class TestUIManager final : public IUIManagerExtra {
public:
    explicit TestUIManager(QWidget& window);

    QWidget* CurrentlyOpenDialog() const override { return Dialogs.CurrentlyOpenDialog(); }
    Task<> ShowDialog(QWidget* dialog, bool closeOnClickOutside, QWidget* target) override {
        return Dialogs.ShowDialog(dialog, closeOnClickOutside, target);
    }
    void HideDialog() override { Dialogs.HideDialog(); }

    CustomDeferral BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType) override { return Keys.GetDeferral(); }
    CustomDeferral BlockDefaultContextMenu() override { return ContextMenu.GetDeferral(); }
    CustomDeferral BlockAutoHideCursor() override { return AutoHideCursor.GetDeferral(); }
    CustomDeferral BlockEdgeClick() override { return EdgeClick.GetDeferral(); }
    CustomDeferral BlockDropFiles() override { return DropFiles.GetDeferral(); }
    CustomDeferral BlockChangePicture() override { return ChangePicture.GetDeferral(); }
    CustomDeferral BlockSlideshowPlay() override { return SlideshowPlay.GetDeferral(); }
    CustomDeferral BlockGridViewMode() override { return GridViewMode.GetDeferral(); }

    QCursor DefaultCursor() const override { return Qt::ArrowCursor; }
    QCursor OriginalCursor() const override { return window.cursor(); }
    void SetCursor(const QCursor& cursor, bool) override { window.setCursor(cursor); }
    void SetCursorByType(Qt::CursorShape cursorType, bool) override { window.setCursor(cursorType); }
    void SetCursorToDefault() override { window.unsetCursor(); }
    void HideCursor() override { window.setCursor(Qt::BlankCursor); }
    bool HasWindowActivated() const override { return window.isActiveWindow(); }

    void TogglePanel(PanelType panelType, const PanelToggleOptions& options) override;
    bool IsPanelOpen(PanelType panelType) const override;
    void ToggleMainMenu(std::optional<bool> showOrHide, bool force) override;
    bool IsMainMenuOpen() const override { return isMainMenuOpen; }

    bool IsPlayingSlideshow() const override { return IsSlideshowRunning; }
    void PauseSlideshow(bool) override { IsSlideshowRunning = false; }
    UIMediaViewModeOption CurrentViewMode() const override { return ViewMode; }
    Vistaloom::CurrentlyVisibleMediaSourceType CurrentlyVisibleMediaSourceType() const override { return SourceType; }
    bool IsCurrentFileBlanked() const override { return false; }

    Task<std::vector<StorageFilePtr>> PickMultipleFiles(PickFileTypeGroup) override;
    Task<StorageFilePtr> PickSingleFile(PickFileTypeGroup) override;
    Task<StorageFolderPtr> PickSingleFolder(PickFolderType, QString title = {}) override;

    WorkspaceDialogManager Dialogs;
    std::map<PanelType, QPointer<IBasePanel>> Panels;
    /// IsDeferred() tells whether the feature is blocked.
    CustomDeferralSource Keys, ContextMenu, AutoHideCursor, EdgeClick, DropFiles, ChangePicture, SlideshowPlay,
        GridViewMode;
    bool IsSlideshowRunning = false;
    UIMediaViewModeOption ViewMode = UIMediaViewModeOption::Single;
    Vistaloom::CurrentlyVisibleMediaSourceType SourceType{};

private:
    QWidget& window;
    bool isMainMenuOpen = true;
};

class TestWindow : public QWidget {
public:
    explicit TestWindow(QSize size = {900, 640}, bool isDark = true);
    ~TestWindow() override;

    /// Shows a control, which the window then owns, below those added before.
    template <class Widget>
    Widget& Add(Widget* widget) {
        AddToColumn(widget);
        return *widget;
    }

    /// Owns the panel and opens it at the right edge.
    void OpenPanel(PanelType panelType, IBasePanel* panel, int width = 400);

    TestWindowSettings Settings;
    TestUIManager UI{*this};

protected:
    /// Escape closes the dialog, as the default shortcut does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddToColumn(QWidget* widget);

    Dispatcher dispatcher{this};
};

} // namespace Vistaloom::Testing
