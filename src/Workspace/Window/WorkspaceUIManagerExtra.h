#pragma once

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/Contracts/ToggleOptions.h"
#include "Platform/Geometry.h"

#include <QPointer>
#include <QRect>

#include <deque>
#include <map>
#include <set>

class QScreen;

namespace Vistaloom {

/// What can be switched off in a window for a while.
enum class UIFeature {
    CoreKeyPressEvents,
    CoreEscapeKeyPressEvents,
    CoreAltFunctionKeyPressEvents,
    DropFiles,
    EdgeClick,
    MainMenuToggle,
    PanelToggle,
    ShowMediaControls,
    ShowCaptions,
    AlwaysOnOverlay,
    DefaultContextMenu,
    /// While an editor that holds work stands over the window (the mask editor, the advanced select), no shortcut of
    /// the window acts behind it, as behind a dialog: what it opens or changes would go past the work unasked.
    WindowShortcuts,
};

/// The parts of the window that change what the cursor of a tool looks like.
enum class UIPart { MainImage, ThumbnailContainer, BlockingOverlay };

struct MediaControlsInfo {
    bool AreMediaControlsShown = false;
    /// Where the transport bar of the current medium lies whenever it is shown, shown or not, in global coordinates;
    /// empty if it never is.
    QRect Place;
};

/// The state of a window that many components share and none owns, and the requests to open and close its parts,
/// which the page carries out. Interface thread.
class WorkspaceUIManagerExtra : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds MaxDoubleTapTime{500};
    static constexpr double EdgeClickVerticalMargin = 60;
    /// In a narrower window every panel may overlap the image.
    static constexpr double PanelsDoNotOverlapImageMinWidth = 600;

    static constexpr bool IsAlwaysOnOverlay(OverlayType type) { return type == OverlayType::Clock; }
    /// Whether it takes over the pointer.
    static constexpr bool IsBlockingOverlay(OverlayType type) {
        return type != OverlayType::None && !IsAlwaysOnOverlay(type);
    }

    WorkspaceUIManagerExtra(QObject& parent, QWidget& window);

    CustomDeferral Block(UIFeature feature) { return blocks[static_cast<int>(feature)].GetDeferral(); }
    bool IsBlocked(UIFeature feature) const { return blocks[static_cast<int>(feature)].IsDeferred(); }
    CustomDeferral BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType keyType);

    // Requests. An absent `show` toggles.

    void TogglePanel(PanelType type, const PanelToggleOptions& options = {}) { Q_EMIT PanelToggled(type, options); }
    void ToggleOverlay(OverlayType type, const OverlayToggleOptions& options = {}) {
        Q_EMIT OverlayToggled(type, options);
    }
    void ShowFlyout(MainFlyoutType type, const MainFlyoutShowOptions& options = {}) {
        Q_EMIT FlyoutShown(type, options);
    }
    void OpenViewDialog(ViewDialogType type, const ViewDialogOpenOptions& options = {}) {
        Q_EMIT ViewDialogRequested(type, options);
    }
    void ToggleMainMenu(std::optional<bool> show, bool force = false) { Q_EMIT MainMenuToggled(show, force); }
    void ToggleMediaControls(std::optional<bool> show, bool force = false) { Q_EMIT MediaControlsToggled(show, force); }
    void ToggleCaptions(std::optional<bool> show) { Q_EMIT CaptionsToggled(show); }
    void CancelOngoingManipulations() { Q_EMIT OngoingManipulationsCanceled(); }
    MediaControlsInfo CurrentMediaControlsInfo();

    // What the page keeps up to date.

    std::map<PanelType, OpenPanelProperties> OpenPanels;
    std::set<OverlayType> OpenOverlays;
    bool IsCurrentImageCaptionVisible = false;
    Point CurrentPointerLocation;
    bool IsPointerPressed = false;
    bool HasMovedPressedPointer = false;

    bool IsPanelOpen(PanelType type) const { return OpenPanels.contains(type); }
    bool IsPointerOver(UIPart part) const { return partsUnderPointer.contains(part); }
    void SetIsPointerOver(UIPart part, bool isOver);
    bool IsMainMenuOpen() const { return isMainMenuOpen; }
    void SetIsMainMenuOpen(bool isOpen);
    CustomDeferral DeferIsMainMenuOpenChanged() { return mainMenuDeferrals.GetDeferral(); }

    // What the window itself tells.

    bool HasWindowActivated() const { return hasWindowActivated; }
    bool IsInFullscreenMode() const { return isInFullscreenMode; }

Q_SIGNALS:
    /// When the first block is taken, and when the last one ends.
    void IsBlockedChanged(Vistaloom::UIFeature feature);

    void PanelToggled(Vistaloom::PanelType type, const Vistaloom::PanelToggleOptions& options);
    void OverlayToggled(Vistaloom::OverlayType type, const Vistaloom::OverlayToggleOptions& options);
    void FlyoutShown(Vistaloom::MainFlyoutType type, const Vistaloom::MainFlyoutShowOptions& options);
    void ViewDialogRequested(Vistaloom::ViewDialogType type, const Vistaloom::ViewDialogOpenOptions& options);
    void MainMenuToggled(std::optional<bool> show, bool force);
    void MediaControlsToggled(std::optional<bool> show, bool force);
    void CaptionsToggled(std::optional<bool> show);
    void OngoingManipulationsCanceled();
    void CurrentMediaControlsInfoRequested(Vistaloom::MediaControlsInfo& info);
    /// The page raises this when the transport bar of the current medium has come, gone, moved or changed its size.
    void MediaControlsPlaceChanged();

    /// The page raises this when it has changed `OpenPanels`.
    void OpenPanelsChanged();
    void PointerOverUIPartChanged();
    void IsMainMenuOpenChanged();
    void IsInFullscreenModeChanged();
    void WindowVisibilityChanged(bool isVisible);
    /// The size of text has changed.
    void SystemUISettingsChanged();
    /// The window is on another screen, or that has another scale.
    void ScreenChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AnnounceMainMenuIfDue();
    void FollowScreen();

    QWidget& window;
    std::deque<CustomDeferralSource> blocks;
    std::set<UIPart> partsUnderPointer;
    bool isMainMenuOpen = false;
    bool isMainMenuChangeDue = false;
    CustomDeferralSource mainMenuDeferrals{[this] { AnnounceMainMenuIfDue(); }};
    bool hasWindowActivated;
    bool isInFullscreenMode;
    QPointer<QScreen> screen;
};

} // namespace Vistaloom
