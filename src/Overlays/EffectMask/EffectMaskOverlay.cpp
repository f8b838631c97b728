/*
 * Runs the mask editor over the picture: it opens and closes the session, makes room for handles
 * and panels through the image margin, passes pointer and keys to the enabled tools, and paints
 * the mask. Show and Hide bracket the session through isShown, which many other methods check
 * first. Selecting a tool, moving a handle or resizing the menu leads to
 * UpdateImageMarginAndMenuWidth, which places the child widgets and then sets the margin. The mask
 * takes another path: ComposeMaskVisual gathers the layers on the interface thread, renders them
 * on the pool and keeps the result, which paintEvent draws.
 */
#include "Overlays/EffectMask/EffectMaskOverlay.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/Layout/TabOrder.h"
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "Foundation/InputEventArgs.h"
#include "MediaLayout/MediaLayoutHelper.h"
#include "Overlays/EffectMask/EffectMaskBitmapWrapper.h"
#include "Overlays/EffectMask/EffectMaskOverlaySidePanel.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayHandleSet.h"
#include "Platform/Pool.h"
#include "Settings/Model/SessionSettings.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace Vistaloom {

namespace {

// The constructor takes the two rows of the linear part and then the offset, so M31 and M32 become
// dx and dy: the values 2, 0, 0, 2, 10, 5 send (1, 1) to (12, 7).
QTransform ToQTransform(const Matrix3x2& m) {
    return {m.M11, m.M12, m.M21, m.M22, m.M31, m.M32};
}

// Only a custom zoom can count as below fit. With fit at 0.5, a custom 0.4 is below it, while a
// custom scale short of 0.5 by no more than Epsilon is not.
bool IsBelowFit(const MediaLayoutState& layout) {
    return layout.ZoomOption() == ImageZoomOption::Custom &&
           layout.Scale() < layout.GetScaleForZoomOption(ImageZoomOption::Fit) - MediaLayoutHelper::Epsilon;
}

} // namespace

EffectMaskOverlay::EffectMaskOverlay(const WindowContext& context, EffectMaskOverlayToolsFactory tools)
    : workspace(context.Workspace),
      controller(context.Workspace),
      maskVisualLoop(context.Workspace.GetDispatcher(), Priority::Normal, [this] { return ComposeMaskVisual(); }) {
    setAccessibleName("Effect mask");
    // Without tracking, moves arrive only while a button is down, and the tools' cursor could not
    // follow a hovering pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    // Made before the tools factory runs, because AddToolController writes to the panel at once.
    sidePanel = new EffectMaskOverlaySidePanel(controller, *this, this);

    EffectMaskOverlayViewModel& viewModel = controller.ViewModel();
    connect(&controller, &EffectMaskOverlayController::HideRequested, this, &EffectMaskOverlay::Hide);
    connect(&controller, &EffectMaskOverlayController::MaskVisualInvalidated, this,
            &EffectMaskOverlay::InvalidateMaskVisual);
    // Tools bound to a kind need a selected layer to be enabled, and the cursor is asked of
    // enabled tools, so the enabling comes first.
    connect(&viewModel, &EffectMaskOverlayViewModel::SelectedLayerChanged, this, [this] {
        UpdateControllersIsEnabled();
        UpdateDrawCursor();
    });
    connect(&viewModel.Tools(), &EffectMaskOverlayToolsViewModel::ToolSelected, this,
            &EffectMaskOverlay::OnToolSelected);
    connect(&viewModel.Tools(), &EffectMaskOverlayToolsViewModel::SubToolSelected, this,
            &EffectMaskOverlay::UpdateDrawCursor);
    connect(&LayoutController(), &IEffectMaskOverlayMediaLayoutController::LayoutUpdated, this, [this] {
        if (isShown)
            update();
    });
    connect(&workspace, &IUIManager::WindowKeyDownPreview, this, &EffectMaskOverlay::OnWindowKeyDownPreview);
    new FocusKeyBlock(*this, workspace);
    focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
    if (tools)
        tools(*this);
    // AddToolController only ever reports true, so this covers an overlay that ended up with no
    // tools.
    sidePanel->SetHasTools(HasTools());
}

EffectMaskOverlay::~EffectMaskOverlay() {
    // Returning the blocks announces view updates, which must not reach an overlay whose members are going.
    disconnect(focusConnection);
    disconnect(&controller, nullptr, this, nullptr);
    // The menu is a child widget, destroyed by the base destructor after this class's members, so
    // the filter is taken off while both still exist.
    if (toolsMenu)
        toolsMenu->removeEventFilter(this);
    hold.Drop();
    coreKeyBlock = {};
}

void EffectMaskOverlay::SetOptions(const std::any& options) {
    // The pointer form of any_cast gives null for an empty value or one of another type, which
    // here clears the options and the effect data instead of throwing.
    const auto* given = std::any_cast<EffectMaskOverlayOptions>(&options);
    const bool hadOptions = currentOptions.has_value();
    const bool oldDoNotOverlap = currentOptions && currentOptions->DoNotOverlapImage;
    currentOptions = given ? std::make_optional(*given) : std::nullopt;
    controller.SetCurrentEffectData(currentOptions ? currentOptions->EffectData : nullptr, true);
    // Missing options count as an overlap choice of false, so dropping options that had it set
    // also updates the margin, while dropping others does not.
    if (!hadOptions || oldDoNotOverlap != (currentOptions && currentOptions->DoNotOverlapImage))
        UpdateImageMarginAndMenuWidth();
}

// Showing and hiding.

void EffectMaskOverlay::Show() {
    // A second run would read the playback that the first one paused, overwrite
    // wasCurrentMediaSourcePlaying with false, and keep Hide from resuming it.
    if (isShown)
        return;
    // Set early, since the margin, cursor and mask updates further down do nothing while it is
    // false.
    isShown = true;
    hold.Take(workspace);
    // This and the next value are read before the lines below pause playback and set a margin,
    // which changes the scale of fit.
    wasCurrentMediaSourcePlaying = workspace.Playback().GetCurrentlyVisibleMediaPlaybackPosition().IsPlaying;
    wasBelowFitOnShow = IsBelowFit(workspace.Layout().State());
    if (wasCurrentMediaSourcePlaying)
        workspace.Playback().TogglePlayMedia(false);
    hold.Add(workspace.Playback().BlockChangeFrame());
    hold.Add(workspace.UI().Block(UIFeature::DefaultContextMenu));
    show();
    raise();
    controller.SetIsShown(true);
    sidePanel->ScrollToTop();
    UpdateImageMarginAndMenuWidth();
    UpdateControllersIsEnabled();
    UpdateDrawCursor();
    setFocus(Qt::OtherFocusReason);
    if (!hasFocus())
        // Not yet shown by the window system: once it is, try again.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again because the overlay may have been hidden or focused since the call
                // was queued.
                if (isShown && !hasFocus())
                    setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    InvalidateMaskVisual();
}

void EffectMaskOverlay::Hide() {
    if (!isShown)
        return;
    // Cleared before anything else, so that what the steps below set off stops at its own check: a
    // nested Hide returns, and the Hide event of a tools menu that disappears with the overlay
    // sets no new margin.
    isShown = false;
    hide();
    WorkspaceMediaLayoutManager& layout = workspace.Layout();
    layout.Edit()->UninitializeScaleOnZoomStart();
    // Goes before the check against fit, which must use the whole area. If fit is 0.42 with a
    // tool's margins and 0.5 without, a custom 0.42 counts as below fit only once the margins are
    // gone.
    layout.SetMainImageMargin(std::nullopt);
    layout.SetForceImageScrollBarType(std::nullopt);
    // A tool's margins make fit smaller: a zoom out made there to see all of the picture would leave the view
    // smaller than fit once they are gone.
    if (!wasBelowFitOnShow && IsBelowFit(layout.State()))
        layout.Edit()->SetZoomOption(ImageZoomOption::Fit);
    hold.Release(workspace, false);
    if (wasCurrentMediaSourcePlaying)
        workspace.Playback().TogglePlayMedia(true);
    workspace.SetCursorToDefault();
    coreKeyBlock.Dispose();
    // Read before the controller is told that it is hidden, so the callback gets the value that
    // stood when hiding began.
    const bool keep = controller.KeepDataOnHide;
    controller.SetIsShown(false);
    UpdateControllersIsEnabled();
    controller.CancelSaveWaitTasks();
    maskVisual = {};
    // Taken out of the member before the callback runs, so these options are reported at most
    // once, and options that the callback sets itself are not wiped here.
    if (auto options = std::exchange(currentOptions, std::nullopt)) {
        controller.SetCurrentEffectData(nullptr, true);
        if (options->CloseCallback)
            options->CloseCallback(keep);
    }
    Q_EMIT Hidden();
}

// Layout.

bool EffectMaskOverlay::IsToolSelected() const {
    return ViewModel().Tools().SelectedTool() != EffectMaskOverlayTool::None;
}

void EffectMaskOverlay::UpdateImageMarginAndMenuWidth() {
    if (!isShown)
        return;
    // Comes first because the margin depends on the menu's geometry and the panel's width. Showing
    // or hiding the menu in there can re-enter this method through eventFilter.
    PlaceChildren();
    bool doNotOverlap = currentOptions && currentOptions->DoNotOverlapImage;
    // At 599 the panel floats and at 600 it gets its margin. A width of 0 keeps what the options
    // ask for.
    if (width() > 0 && width() < PanelsDoNotOverlapImageMinWidth)
        doNotOverlap = false;
    QMarginsF margin;
    if (IsToolSelected()) {
        // A main menu 30 high gives the minimum of 43 on each side, one 60 high gives 60.
        const double all = std::max(workspace.Shell().MainMenuHeight(), MinRequiredImageMargin);
        // QRect::bottom() is the last row inside the rectangle, hence the added 1 for the top: a
        // menu 50 high placed at 0 has its bottom at 49, and the picture starts at 50 plus the
        // handle radius.
        margin = {all, all, all, all};
        // The picture starts below the tools menu, so that a handle on its top edge is never under the menu.
        if (toolsMenu && toolsMenu->isVisible())
            margin.setTop(std::max(all, toolsMenu->geometry().bottom() + 1 + EffectMaskOverlayHandleSet::Radius));
        // A handle out of the picture, as a circle's wider than the photo is high, has room beyond the picture's edge.
        if (std::ranges::none_of(toolControllers, [](const auto& tool) { return tool->IsDraggingHandle(); }))
            handlesReach = HandlesReach(margin);
        // The reach is also kept in its own member, because FollowHandles subtracts it from the
        // given margin to get the base back. During a drag the old reach is used again, so that
        // the picture does not rescale under the pointer.
        margin += handlesReach;
    } else {
        handlesReach = {};
        if (doNotOverlap)
            margin.setRight(sidePanel->width());
    }
    workspace.Layout().SetMainImageMargin(margin.isNull() ? std::nullopt : std::make_optional(margin));
}

// Measures in view units how far the handles stick out, converts that to image pixels, and scales
// it by the zoom at which picture and handles together fill the room. It returns no margins when
// there is no image, no handle beyond the edge, or no room.
QMarginsF EffectMaskOverlay::HandlesReach(const QMarginsF& base) const {
    const IEffectMaskOverlayMediaLayoutController& layout = LayoutController();
    const Size image = layout.GetImageSize();
    const double scale = layout.ImageDistanceToViewDistanceScale();
    // The scale is a divisor further down, so zero must not get past here; the negated form turns
    // away a NaN as well.
    if (!(image.Width > 0 && image.Height > 0 && scale > 0))
        return {};
    // In view units now: the picture, and the picture with every enabled tool's handles.
    const auto view = [&](Vector2 point) {
        const Point at = layout.ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing({point.X, point.Y});
        return QPointF(at.X, at.Y);
    };
    QRectF picture(view({0, 0}), QSizeF());
    // united() passes over a rectangle whose width and height are both zero, so each corner gets a
    // tiny size. Taking all the corners gives the right bounds for a turned or mirrored picture
    // too.
    for (const Vector2 corner : {Vector2{image.Width, 0}, Vector2{0, image.Height}, Vector2{image.Width, image.Height}})
        picture = picture.united(QRectF(view(corner), QSizeF(1e-9, 1e-9)));
    // Starts as the picture and only grows, so none of the distances beyond the edge is negative.
    QRectF reach = picture;
    // Each handle counts as a square around its point, one unit larger than its radius on every
    // side.
    const double radius = EffectMaskOverlayHandleSet::Radius + 1;
    for (const auto& tool : toolControllers)
        if (tool->IsEnabled())
            for (const Vector2 point : tool->HandleImagePoints())
                reach = reach.united(QRectF(view(point) - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)));
    // In image pixels, whatever the zoom, and then at the zoom that fits all of it into the room.
    const QMarginsF beyond(picture.left() - reach.left(), picture.top() - reach.top(), reach.right() - picture.right(),
                           reach.bottom() - picture.bottom());
    if (beyond.isNull())
        return {};
    const MediaLayoutState& state = workspace.Layout().State();
    // ContainerSize is the area inside the margins given now, so these are added back before the
    // base is taken off: 700 wide between margins of 50 is 800 in all, and a base of 43 on each
    // side leaves a room of 714.
    const QMarginsF given = state.MainImageGivenMargin().value_or(QMarginsF());
    const Size inner = state.Properties().ContainerSize;
    const double roomWidth = inner.Width + given.left() + given.right() - base.left() - base.right();
    const double roomHeight = inner.Height + given.top() + given.bottom() - base.top() - base.bottom();
    const double fit = std::min(roomWidth / (reach.width() / scale), roomHeight / (reach.height() / scale));
    // Base margins larger than the area make the room zero or negative, and then no reach is
    // added.
    if (!(fit > 0))
        return {};
    // Example: at scale 0.5 a picture 500 wide has a handle 100 beyond its left edge, so the reach
    // is 600 wide, or 1200 image pixels. A room 900 wide, if the height allows it, gives a fit of
    // 0.75 and a left margin of 0.75 * 100 / 0.5 = 150; the picture takes the other 750.
    const auto at = [&](double distance) { return std::round(fit * distance / scale); };
    return {at(beyond.left()), at(beyond.top()), at(beyond.right()), at(beyond.bottom())};
}

void EffectMaskOverlay::FollowHandles() {
    // Cleared before the early return, so that a later handle change can queue another call even
    // when this one does nothing.
    isFollowHandlesQueued = false;
    if (!isShown || !IsToolSelected() ||
        std::ranges::any_of(toolControllers, [](const auto& tool) { return tool->IsDraggingHandle(); }))
        return;
    const QMarginsF now = handlesReach;
    // Takes the reach out of the margin now in force: a left margin of 93 with a reach of 50 gives
    // back a base of 43. Measuring from the full margin would count the reach twice.
    QMarginsF base = workspace.Layout().State().MainImageGivenMargin().value_or(QMarginsF()) - now;
    const QMarginsF next = HandlesReach(base);
    // Setting the margin changes the layout, which can move the handles and queue this method
    // again; the comparison below is what brings that round to rest.
    const QMarginsF change = next - now;
    // Less than a unit is rounding, and no change at all once the margins have followed.
    if (std::max({std::abs(change.left()), std::abs(change.top()), std::abs(change.right()),
                  std::abs(change.bottom())}) >= 1)
        UpdateImageMarginAndMenuWidth();
}

void EffectMaskOverlay::PlaceChildren() {
    bool doNotOverlap = currentOptions && currentOptions->DoNotOverlapImage;
    if (width() < PanelsDoNotOverlapImageMinWidth)
        doNotOverlap = false;
    const int panelWidth = std::min(width(), sidePanel->PreferredWidth());
    // A docked panel takes the full height, a floating one only what its content needs at this
    // width.
    const int panelHeight = doNotOverlap ? height() : std::min(height(), sidePanel->heightForWidth(panelWidth));
    // The panel is at least 120 high, or as high as the overlay if that is less: content of 80
    // gets 120 in an overlay 400 high and 100 in one 100 high.
    sidePanel->setGeometry(width() - panelWidth, 0, panelWidth, std::max(panelHeight, std::min(height(), 120)));
    sidePanel->setVisible(isShown && !IsToolSelected());
    if (toolsMenu) {
        // The menu opens centred. From then on it keeps its place as a tool's options come and go, and follows only
        // its own size, so that its buttons stay under the pointer.
        const bool open = isShown && IsToolSelected() && isToolsMenuOpen;
        if (open && !toolsMenu->isVisible()) {
            // Cut to the overlay's size, so that the centred x cannot become negative.
            const QSize hint = toolsMenu->sizeHint().boundedTo(size());
            toolsMenu->setGeometry((width() - hint.width()) / 2, 0, hint.width(), hint.height());
        }
        toolsMenu->setVisible(open);
    }
}

bool EffectMaskOverlay::event(QEvent* event) {
    // The side panel's content has changed its size: a panel floating at the top follows it down or up.
    if (event->type() == QEvent::LayoutRequest && isShown)
        PlaceChildren();
    return IBaseOverlay::event(event);
}

void EffectMaskOverlay::resizeEvent(QResizeEvent*) {
    UpdateImageMarginAndMenuWidth();
    // The mask picture is as large as the overlay in device pixels, so a new size needs a new
    // picture.
    InvalidateMaskVisual();
}

// Tools.

void EffectMaskOverlay::AddToolController(std::unique_ptr<EffectMaskOverlayToolController> toolController) {
    if (!toolController)
        return;
    EffectMaskOverlayToolController* raw = toolController.get();
    connect(raw, &EffectMaskOverlayToolController::DrawingVisualInvalidated, this, [this] {
        // Handle changes that arrive before the queued call has run share that one call, as the
        // flag stays set until FollowHandles starts.
        update();
        // Once the change that moved a handle has settled: its layout may be what is changing now.
        if (!std::exchange(isFollowHandlesQueued, true))
            QMetaObject::invokeMethod(this, &EffectMaskOverlay::FollowHandles, Qt::QueuedConnection);
    });
    // Panning, which serves every tool, hears the pointer last.
    const auto at = raw->Tool() ? std::ranges::find_if(toolControllers, [](const auto& c) { return !c->Tool(); })
                                : toolControllers.end();
    // A tool with a kind of its own goes before the first one without: added to a list of drawing
    // and panning, it lands between them. If there is no panning tool yet, the search gives the
    // end and it is appended.
    toolControllers.insert(at, std::move(toolController));
    sidePanel->SetHasTools(true);
    UpdateControllersIsEnabled();
}

void EffectMaskOverlay::SetToolsMenu(QWidget* menu) {
    // The member already holds the new menu when the old one is destroyed, so eventFilter no
    // longer takes the old one's events for the menu's. Null just removes the menu.
    delete std::exchange(toolsMenu, menu);
    if (toolsMenu) {
        toolsMenu->setParent(this);
        // Hidden at first, so that PlaceChildren sees it as newly opened and gives it its place.
        toolsMenu->hide();
        // The picture's top margin follows the menu's height.
        toolsMenu->installEventFilter(this);
    }
    PlaceChildren();
}

bool EffectMaskOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == toolsMenu &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide))
        UpdateImageMarginAndMenuWidth();
    return IBaseOverlay::eventFilter(watched, event);
}

void EffectMaskOverlay::ToggleToolsMenu(std::optional<bool> open) {
    // With no tool selected the menu stays closed whatever is asked; an empty value flips the
    // present state. The margin follows through eventFilter, when the menu is shown or hidden.
    isToolsMenuOpen = IsToolSelected() && open.value_or(!isToolsMenuOpen);
    PlaceChildren();
}

void EffectMaskOverlay::UpdateControllersIsEnabled() {
    const bool enabled = isShown;
    const EffectMaskOverlayTool tool = ViewModel().Tools().SelectedTool();
    const bool hasLayer = ViewModel().SelectedLayer() != nullptr;
    for (const auto& toolController : toolControllers) {
        // A controller without a kind, such as panning, is enabled with whichever tool is
        // selected, even without a layer. The others need a selected layer and their own kind
        // selected.
        const auto serves = toolController->Tool();
        toolController->SetIsEnabled(enabled && tool != EffectMaskOverlayTool::None &&
                                     (!serves || (hasLayer && *serves == tool)));
    }
    update();
}

void EffectMaskOverlay::OnToolSelected() {
    const bool selected = IsToolSelected();
    workspace.Layout().SetForceImageScrollBarType(selected ? std::make_optional(ImageScrollBarType::AlwaysVisible)
                                                           : std::nullopt);
    UpdateImageMarginAndMenuWidth();
    UpdateControllersIsEnabled();
    UpdateDrawCursor();
    // Opens the menu for a newly selected tool even if the user had closed it, and closes it when
    // the selection goes back to none.
    ToggleToolsMenu(selected);
    // With focus on the picture, keyPressEvent can offer keys to the tool, and FocusChanged holds
    // the window's shortcuts off.
    if (selected)
        setFocus(Qt::OtherFocusReason);
}

// The first enabled tool that names a shape wins. The cross is the fallback for drawing, except
// while a path is edited, and for threshold selecting while its options are visible; otherwise the
// default cursor comes back.
void EffectMaskOverlay::UpdateDrawCursor() {
    if (!isShown)
        return;
    auto& tools = ViewModel().Tools();
    const EffectMaskOverlayTool tool = tools.SelectedTool();
    std::optional<Qt::CursorShape> shape;
    if (pointerIsOver && ViewModel().SelectedLayer()) {
        for (const auto& toolController : toolControllers)
            if (toolController->IsEnabled() && !shape)
                shape = toolController->Cursor();
        if (!shape && ((tool == EffectMaskOverlayTool::DrawSelect &&
                        tools.DrawingViewModel().SelectedSubTool() != EffectMaskOverlayDrawSubTool::EditPath) ||
                       tools.ThresholdSelectToolOptionsVisible()))
            shape = Qt::CrossCursor;
    }
    if (shape)
        workspace.SetCursorByType(*shape, true);
    else
        workspace.SetCursorToDefault();
}

void EffectMaskOverlay::CompleteTool() {
    auto& tools = ViewModel().Tools();
    const EffectMaskOverlayTool tool = tools.SelectedTool();
    // The save starts before the selection is set to none: it collects the selection from the
    // enabled controllers before its first wait, and deselecting the tool disables them.
    if (tool == EffectMaskOverlayTool::DrawSelect || tool == EffectMaskOverlayTool::ThresholdSelect)
        (void)SaveDrawSelection();
    tools.SetSelectedTool(EffectMaskOverlayTool::None);
}

Task<> EffectMaskOverlay::CancelTool() {
    // The question is asked only if there are unsaved changes; an answer against discarding leaves
    // the tool selected.
    if (controller.HasUnsavedChangesForCurrentTool() &&
        !co_await controller.ShowConfirmDiscardUnsavedChangesDialogIfNeeded())
        co_return;
    ViewModel().Tools().SetSelectedTool(EffectMaskOverlayTool::None);
}

Task<> EffectMaskOverlay::SaveDrawSelection() {
    // Held by value, so the save goes to the layer selected now even if another is selected while
    // it runs.
    const LayerPtr layer = ViewModel().SelectedLayer();
    if (!layer)
        co_return;
    auto& tools = ViewModel().Tools();
    const EffectMaskOverlayTool tool = tools.SelectedTool();
    EffectMaskSelection selection;
    // Taken before the tool is switched off, so that nothing of it is dropped.
    for (const auto& toolController : toolControllers)
        if (toolController->IsEnabled() && toolController->Tool() == tool) {
            // Figures from several controllers add up, two and three making five, while a later
            // threshold replaces an earlier one.
            EffectMaskSelection taken = toolController->TakeSelection();
            selection.Figures.insert(selection.Figures.end(), taken.Figures.begin(), taken.Figures.end());
            if (taken.Threshold)
                selection.Threshold = std::move(taken.Threshold);
        }
    // With nothing drawn no save is made, so the layer's pixels stay as they are.
    if (selection.IsEmpty())
        co_return;
    (void)co_await controller.SaveLayerBitmapDataFromSelection(layer, std::move(selection), tools.SelectionAddToMask(),
                                                               LayoutController().GetImageSize(),
                                                               tools.AntialiasDrawing());
}

void EffectMaskOverlay::PanBy(Point viewDelta) {
    if (!isShown)
        return;
    const Point translation = workspace.Layout().State().Translation();
    workspace.Layout().Edit()->SetTranslation(translation + viewDelta);
}

void EffectMaskOverlay::ZoomByStep(bool zoomIn, bool isOngoing) {
    workspace.Layout().Edit()->ZoomByStep(zoomIn, isOngoing);
}

// Ends a run of ongoing zoom steps; Hide makes the same call for a run that closing the editor
// cuts short.
void EffectMaskOverlay::ZoomByStepEnded() {
    workspace.Layout().Edit()->UninitializeScaleOnZoomStart();
}

void EffectMaskOverlay::InvokeGradientEditFillStopAction(GradientEditFillStopAction action) {
    const LayerPtr& layer = ViewModel().SelectedLayer();
    if (!layer)
        return;
    auto* fill = &layer->GradientFillViewModel();
    // A negative index means that no stop is selected, and the action is dropped.
    const int index = fill->SelectedFillStopIndex();
    if (index < 0)
        return;
    using namespace EffectMaskOverlayGradientFillViewModelHelper;
    switch (action) {
    case GradientEditFillStopAction::Delete: DeleteFillStop(fill, index); break;
    case GradientEditFillStopAction::InsertBefore: InsertFillStop(fill, index, false); break;
    case GradientEditFillStopAction::InsertAfter: InsertFillStop(fill, index, true); break;
    }
}

// Input.

template <class Handler>
bool EffectMaskOverlay::OfferToTools(Handler handler) {
    if (!isShown || !IsToolSelected())
        return false;
    // The first enabled tool whose handler returns true ends the round, and those after it do not
    // hear of the event. A result of false means that none took it.
    for (const auto& toolController : toolControllers)
        if (toolController->IsEnabled() && handler(*toolController))
            return true;
    return false;
}

void EffectMaskOverlay::mousePressEvent(QMouseEvent* event) {
    if (!IsToolSelected()) {
        // Without a tool the image underneath pans and zooms.
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const bool taken = OfferToTools([event](EffectMaskOverlayToolController& c) { return c.MousePress(*event); });
    // The right button pans; a press that moves no further than a click is a right tap.
    (void)taken;
    // Remembered whether or not a tool took the press. Pressing another button forgets an earlier
    // right press, so its release opens no menu.
    rightPress = event->button() == Qt::RightButton ? std::make_optional(event->position()) : std::nullopt;
    // Accepted even if no tool wanted it, so that the image underneath does not act on it while a
    // tool is selected.
    event->accept();
}

void EffectMaskOverlay::mouseMoveEvent(QMouseEvent* event) {
    // The first move after the pointer has left marks it as over the picture again, and the tool's
    // cursor returns.
    if (!pointerIsOver) {
        pointerIsOver = true;
        UpdateDrawCursor();
    }
    if (!IsToolSelected()) {
        event->ignore();
        return;
    }
    // Forgotten for good once the pointer has gone too far, so returning to the start does not
    // make it a tap again. With a drag distance of 10, a move of 6 across and 5 down counts as 11
    // and ends it.
    if (rightPress && (event->position() - *rightPress).manhattanLength() > QApplication::startDragDistance())
        rightPress.reset();
    OfferToTools([event](EffectMaskOverlayToolController& c) { return c.MouseMove(*event); });
    event->accept();
}

void EffectMaskOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (!IsToolSelected()) {
        event->ignore();
        return;
    }
    // The tools hear the release before the menu opens, so that one that is panning can finish
    // first.
    OfferToTools([event](EffectMaskOverlayToolController& c) { return c.MouseRelease(*event); });
    // A right tap is a right release that began no pan.
    if (event->button() == Qt::RightButton && rightPress)
        ShowContextMenu(event->position().toPoint());
    rightPress.reset();
    event->accept();
}

void EffectMaskOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!IsToolSelected()) {
        event->ignore();
        return;
    }
    OfferToTools([event](EffectMaskOverlayToolController& c) { return c.MouseDoubleClick(*event); });
    event->accept();
}

void EffectMaskOverlay::wheelEvent(QWheelEvent* event) {
    // The wheel goes on to the image.
    event->ignore();
}

void EffectMaskOverlay::contextMenuEvent(QContextMenuEvent* event) {
    // Linux sends this on the press; the release opens the menu instead.
    event->accept();
}

void EffectMaskOverlay::leaveEvent(QEvent*) {
    pointerIsOver = false;
    UpdateDrawCursor();
}

bool EffectMaskOverlay::focusNextPrevChild(bool next) {
    // The bar's buttons of the tool in use are made anew as the tool changes, after the rest of the bar.
    if (toolsMenu)
        PutTabStopsInScreenOrder(std::array{toolsMenu});
    // The order is put right just before a Tab uses it, so changes to the menu or panel need not
    // keep it up to date.
    sidePanel->PutTabStopsInOrder();
    return IBaseOverlay::focusNextPrevChild(next);
}

void EffectMaskOverlay::keyPressEvent(QKeyEvent* event) {
    if (OfferToTools([event](EffectMaskOverlayToolController& c) { return c.KeyPress(*event); }))
        return event->accept();
    event->ignore();
}

void EffectMaskOverlay::OnWindowKeyDownPreview(WindowKeyDownPreviewEventArgs& key) {
    // An open dialog keeps its own keys, and a key blocked elsewhere is left alone.
    if (!isShown || key.IsKeyBlocked || workspace.CurrentlyOpenDialog())
        return;
    if (sidePanel->IsRenameBoxFocused()) {
        key.ShouldPreventDefault = true;
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    const bool inText = qobject_cast<QLineEdit*>(focus) != nullptr;
    if (key.KeyCode == VirtualKey::Escape) {
        key.ShouldPreventDefault = true;
        // A typed number takes its own Escape, and an open flyout goes before the editor.
        if (key.IsHandled || inText || CustomFlyout::HideTopmostOpenedFrom(*this))
            return;
        // Escape goes back one step at a time: with a tool selected it leaves the tool, and only
        // without one does it close the editor.
        if (IsToolSelected())
            (void)CancelTool();
        else
            (void)controller.CancelUpdateEffectMaskAndHide(true);
    } else if (key.KeyCode == VirtualKey::Delete && !inText) {
        // A Delete that no tool takes must not reach the window's delete-file command.
        key.ShouldPreventDefault = true;
        // The preview carries no Qt key event, so one is built for the tools' KeyPress.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        OfferToTools([&event](EffectMaskOverlayToolController& c) { return c.KeyPress(event); });
    } else if (key.KeyCode == VirtualKey::Enter && IsToolSelected() && !inText) {
        key.ShouldPreventDefault = true;
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // A tool may use Enter for a step of its own; the tool is completed only if none takes it.
        if (!OfferToTools([&event](EffectMaskOverlayToolController& c) { return c.KeyPress(event); }))
            CompleteTool();
    }
}

// Hears focus changes of the whole application. The block is taken only if none is held, and given
// back as soon as focus is elsewhere or the editor is hidden.
void EffectMaskOverlay::FocusChanged(QWidget* now) {
    // The picture is a control of its own, whose tools take the keys: the window's shortcuts stay off while it has
    // them. The editor's other controls follow the window's rule.
    if (!isShown || now != this)
        coreKeyBlock.Dispose();
    else if (!coreKeyBlock)
        coreKeyBlock = workspace.UI().Block(UIFeature::CoreKeyPressEvents);
}

void EffectMaskOverlay::ShowContextMenu(QPoint at) {
    if (!IsToolSelected())
        return;
    // Built anew for each opening, so the show or hide label matches the menu's present state.
    auto* menu = new FlyoutMenu;
    menu->AddCommand("check-lg"_icon, "Done", [this] { CompleteTool(); });
    menu->AddCommand("x-lg"_icon, "Cancel", [this] { (void)CancelTool(); });
    if (toolsMenu)
        menu->AddCommand("menu-button-wide"_icon, isToolsMenuOpen ? "Hide menu" : "Show menu",
                         [this] { ToggleToolsMenu(std::nullopt); });
    CustomFlyout* flyout = menu->MakeFlyout(this);
    // Deletion waits for the event loop, since the flyout is still sending its own signal here.
    connect(flyout, &CustomFlyout::Closed, flyout, &QObject::deleteLater);
    flyout->ShowAt(*this, at);
}

// The mask picture.

void EffectMaskOverlay::InvalidateMaskVisual() {
    if (!isShown)
        return;
    (void)maskVisualLoop.Request();
}

Task<> EffectMaskOverlay::ComposeMaskVisual() {
    EffectMaskOverlayViewModel& viewModel = ViewModel();
    // With the mask switched off the old picture is dropped and a repaint asked for, so that it
    // leaves the screen.
    if (!isShown || !viewModel.ShowMaskVisual() || !viewModel.IsMaskEnabled()) {
        maskVisual = {};
        update();
        co_return;
    }
    EffectMaskVisualInput input;
    const double ratio = devicePixelRatioF();
    // Whole device pixels: 801 units at a ratio of 1.25 are 1001.25, which becomes 1001.
    input.PixelSize = QSize(int(std::nearbyint(width() * ratio)), int(std::nearbyint(height() * ratio)));
    input.ImageToDevice =
        ToQTransform(LayoutController().GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(true));
    input.ImageSize = LayoutController().GetImageSize();
    input.Style = controller.VisualStyle();
    for (const LayerPtr& layer : viewModel.Layers()) {
        if (!layer->IsEnabled())
            continue;
        auto& fill = layer->GradientFillViewModel();
        EffectMaskVisualLayer drawn;
        // Shared rather than copied, which the pool thread may read because a finished bitmap is
        // immutable; an edit puts a new one in its place.
        drawn.Bitmap = layer->MaskBitmap().Current();
        drawn.FeatherRadius = float(layer->FeatherRadius());
        drawn.FillType = EffectMaskOverlayPropertyHelper::EffectMaskOverlayFillTypeToCustomFillType(fill.FillType());
        drawn.FillStops = EffectMaskOverlayPropertyHelper::GetCustomFillStopsForLayerViewModel(&fill);
        drawn.Linear = EffectMaskOverlayPropertyHelper::GetCustomLinearGradientPropertiesForLayerViewModel(&fill);
        drawn.Radial = EffectMaskOverlayPropertyHelper::GetCustomRadialGradientPropertiesForLayerViewModel(&fill);
        input.Layers.push_back(std::move(drawn));
    }
    QImage composed =
        co_await RunOnPool([input = std::move(input)] { return EffectMaskOverlayVisual::Compose(input); });
    // The ratio read before the wait, because the pixels were made for it even if the overlay has
    // since moved to a screen with another one.
    composed.setDevicePixelRatio(ratio);
    maskVisual = std::move(composed);
    update();
}

void EffectMaskOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Never inside the image's margin.
    const QMarginsF margin = workspace.Layout().State().MainImageGivenMargin().value_or(QMarginsF());
    // ShowMaskVisual is asked again here, so switching the mask off shows at the next paint
    // without waiting for the composing loop.
    if (!maskVisual.isNull() && ViewModel().ShowMaskVisual()) {
        painter.setClipRect(QRectF(rect()).marginsRemoved(margin));
        painter.drawImage(QPointF(0, 0), maskVisual);
        painter.setClipping(false);
    }
    // The picture is a stop of its own, where the drawing tools take the keys: reached with the keys, it shows so.
    if (Theme::HasVisibleFocus(*this))
        PaintFocusRing(painter, QRectF(rect()).marginsRemoved(margin).adjusted(2, 2, -2, -2), Theme::ControlRadius,
                       Theme::Colors(*this));
    if (!IsToolSelected())
        return;
    const double ratio = devicePixelRatioF();
    painter.save();
    // The painter counts in view units while the tools draw in device pixels. At a ratio of 1.5,
    // device x 300 falls on view x 200.
    painter.scale(1 / ratio, 1 / ratio);
    const QTransform imageToDevice = ImageToDeviceTransform();
    // Drawn in list order, so a later tool's marks lie over those of an earlier one.
    for (const auto& toolController : toolControllers)
        if (toolController->IsEnabled())
            toolController->Draw(painter, imageToDevice);
    painter.restore();
}

} // namespace Vistaloom
