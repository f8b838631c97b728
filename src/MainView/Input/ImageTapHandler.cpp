/*
 * Gives a tap to the first taker in a fixed order: the playback controls, then the edges that step
 * to another file, then the image itself. A tap on the image toggles the menu, selects the file
 * and may start playback, and a second one soon after adds the configured double-click action.
 * Taps taken by playback or an edge never reach the timer, so they are no part of a double tap.
 * Positions come in the viewport's coordinates, and each step converts them to those it needs.
 */
#include "MainView/Input/ImageTapHandler.h"

#include "Commands/Command.h"
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "MainImageComponent/MainImage.h"
#include "MainView/Image/MainViewImageContainerWrapper.h"
#include "MainView/Image/MainViewImageScrollBarManager.h"
#include "MainView/Image/MainViewMainImageManager.h"
#include "MainView/Input/StepPicture.h"
#include "MainView/Managers/PageRequests.h"
#include "MediaPlayback/MainViewPlaybackManager.h"
#include "Platform/GeometryQt.h"
#include "Session/PhotoSession.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

namespace Vistaloom {

ImageTapHandler::ImageTapHandler(const WindowContext& context, const MainViewImageContainerWrapper& container)
    : context(context), workspace(context.Workspace), container(container) {}

void ImageTapHandler::Tap(QPointF position) {
    MainViewPlaybackManager& playback = container.Images().Playback();
    if (playback.HandleTap(container.Images().CurrentImage().mapFrom(&container.Viewport(), position)))
        return;

    // First, since closing a panel may move the edges.
    const FileChangeDirection step = EdgeAt(position);
    ClickOutsidePanels(workspace);
    if (step != FileChangeDirection::None)
        return StepPicture(workspace, step);

    // A single tap does not wait to see whether another follows, so this and the next two steps
    // run for both halves of a double tap.
    workspace.ToggleMainMenu({});
    SelectCurrentFile();
    playback.HandleClickToPlay();
    // The timer is invalid before the first tap and after each double tap. A third quick tap thus
    // starts a new pair and does not trigger the action again.
    if (sinceTap.isValid() && !sinceTap.hasExpired(WorkspaceUIManagerExtra::MaxDoubleTapTime.count())) {
        sinceTap.invalidate();
        DoubleTap(position);
    } else {
        sinceTap.start();
    }
}

void ImageTapHandler::RightTap(QPointF position) {
    // The file is selected even when the menu is blocked.
    SelectCurrentFile();
    if (!workspace.UI().IsBlocked(UIFeature::DefaultContextMenu))
        Q_EMIT ContextMenuRequested(position.toPoint());
}

FileChangeDirection ImageTapHandler::EdgeAt(QPointF position) const {
    if (!workspace.Settings().EnableEdgeClick || workspace.UI().IsBlocked(UIFeature::EdgeClick))
        return FileChangeDirection::None;
    // In a container 1000 wide, with a band of 80 and a scroll bar of 12, the inner part runs from
    // 80 to 908, so a tap at 950 asks for the next file.
    const QRectF inner = QRectF(container.rect()) - GetEdgeClickThickness();
    // The inner rectangle is in the container's coordinates, so the viewport's offset has to be
    // added.
    position += container.Viewport().pos();
    if (position.y() <= inner.top() || position.y() >= inner.bottom())
        return FileChangeDirection::None;
    // Very wide bands overlap: 600 on either side of 1000 puts the inner left at 600 and the right
    // at 400. A tap at 500 then lies in both, and the next file wins unless there is none.
    if (position.x() > inner.right() && PossibleStep(workspace, true) != FileChangeDirection::None)
        return FileChangeDirection::Next;
    return position.x() < inner.left() ? PossibleStep(workspace, false) : FileChangeDirection::None;
}

/// At the sides it is the band that takes the clicks, and at the top and the bottom what that band leaves free.
QMarginsF ImageTapHandler::GetEdgeClickThickness() const {
    const SessionSettings& settings = workspace.Settings();
    const double width =
        std::max(0.0, ScreenUnitsHelper::ConvertUnitsToDipPixels(settings.EdgeClickWidth, settings.EdgeClickSizeUnits,
                                                                 workspace.Layout().Metrics()));
    constexpr double margin = WorkspaceUIManagerExtra::EdgeClickVerticalMargin;
    const bool hasBottomBar = workspace.CurrentViewMode() == UIMediaViewModeOption::BottomBar;
    // The right band is widened by the scroll bar, which would otherwise use up part of it. At the
    // bottom the menu counts towards the margin: a margin of 50 over a menu of 40 leaves 10, and a
    // taller menu leaves 0.
    return {width, margin, width + container.ScrollBars().GetImageScrollBarsThickness(true).right(),
            hasBottomBar ? std::max(0.0, margin - workspace.Shell().MainMenuHeight()) : margin};
}

void ImageTapHandler::DoubleTap(QPointF position) {
    switch (workspace.Settings().DoubleClickBehavior) {
    case DoubleClickBehavior::ToggleZoomOneToOne: ToggleZoomOneToOne(position); break;
    case DoubleClickBehavior::ToggleThumbnailView:
        GetCommand(AppKeyboardShortcutAction::ToggleThumbnailView).Execute(context);
        break;
    case DoubleClickBehavior::ToggleCaption:
        GetCommand(AppKeyboardShortcutAction::ToggleCaptions).Execute(context);
        break;
    default: break;
    }
}

void ImageTapHandler::ToggleZoomOneToOne(QPointF position) {
    const Point center = workspace.Layout().MainImageContainerOuterToInnerPoint(FromQt(position), false);
    const InitialImageZoomOption initial = workspace.Settings().InitialZoomOption;
    const auto edit = workspace.Layout().Edit();
    // From Fit or Fill the tap goes to actual size around the tapped point, and from any other
    // zoom it goes back. The way back follows the settings only where they lead to a filling zoom;
    // other initial options end in Fit.
    if (edit->ZoomOption() == ImageZoomOption::Fit || edit->ZoomOption() == ImageZoomOption::Fill)
        edit->SetZoomOption(ImageZoomOption::OneToOne, center);
    else if (initial == InitialImageZoomOption::Fill || initial == InitialImageZoomOption::FillOrFitAuto)
        edit->SetZoomFromSettings(center);
    else
        edit->SetZoomOption(ImageZoomOption::Fit, center);
}

void ImageTapHandler::SelectCurrentFile() {
    // In the single view there is no selection to bring into line with the current file.
    if (workspace.CurrentViewMode() != UIMediaViewModeOption::Single)
        workspace.Session().Selection().SetSelectedFile(workspace.Session().CurrentFile());
}

} // namespace Vistaloom
