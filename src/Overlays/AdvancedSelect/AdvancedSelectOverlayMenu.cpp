/*
 * Builds the bar's controls and keeps them in step with the controller and the workspace's layout.
 * An edit goes from a box, button or slider to the controller or the layout; the change signals of
 * both come back to UpdateControls, which fills the controls anew and ends in ArrangeForWidth,
 * where the groups are put into the first row, the second row or the More flyout by width. While
 * the controls are filled, updatingControls is set, so that filling starts neither a second round
 * nor an edit of the layout. UpdateControls does nothing until SetIsActive has made the bar
 * active.
 */
#include "Overlays/AdvancedSelect/AdvancedSelectOverlayMenu.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/SelectAspectRatioMenu.h"
#include "CoreComponents/Sliders/VariableSlider.h"
#include "CoreComponents/TextButton.h"
#include "CoreComponents/Toggles.h"
#include "Foundation/MathHelperCore.h"
#include "Overlays/AdvancedSelect/AdvancedSelectOverlayController.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"
#include "SettingsPanelComponents/Rows/EditorRows.h"
#include "SettingsPanelComponents/SettingsViewModel.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <cmath>

namespace Vistaloom {

namespace {

// In the order of the area's X, Y, Width and Height. The same index picks the box, the value shown
// in it and the case in TakeArea, so the orders must stay alike.
constexpr const char* areaNames[] = {"Left", "Top", "Width", "Height"};

NumberBox* MakeBox(const char* name, const char* pattern = "0") {
    auto* box = new NumberBox({.Minimum = 0, .Pattern = QString::fromLatin1(pattern)});
    box->setAccessibleName(name);
    box->setToolTip(name);
    box->SetTextRole(TextRole::Readout); // It changes as the selection is dragged.
    box->setFixedWidth(Theme::Scaled(64));
    return box;
}

} // namespace

// UpdateControls reads widgets from all the groups and from the More content without null checks,
// so everything is built before the signals that lead to it are connected at the end.
AdvancedSelectOverlayMenu::AdvancedSelectOverlayMenu(CombinedWorkspace& workspace,
                                                     AdvancedSelectOverlayController& controller, QWidget* parent)
    : QWidget(parent),
      workspace(workspace),
      controller(controller),
      settings(new SettingsViewModel(workspace, this)),
      firstRow(Row({})),
      secondRow(Row({})),
      secondRowWidget(Group(secondRow)) {
    setAccessibleName("Selection");
    // paintEvent fills the whole bar with the panel colour itself.
    setAutoFillBackground(false);
    // A click on the bar between its controls is no click on the picture, which would hide the bar.
    setAttribute(Qt::WA_NoMousePropagation);
    areaGroup = MakeAreaGroup();
    ratioGroup = MakeRatioGroup();
    rotateGroup = MakeRotateGroup();

    // A requester that allows rotation gets the choice of the two toolbars.
    toolbarButton = new IconButton("tools"_icon, "Select or rotate");
    // The lambdas here write this->controller because the plain name would mean the constructor's
    // parameter, which they do not capture.
    auto* toolbars = new FlyoutMenu;
    toolbars->AddCommand("crop"_icon, "Select an area",
                         [this] { this->controller.SetSelectedToolbar(AdvancedSelectToolbar::SetViewportClip, true); });
    toolbars->AddCommand("arrow-clockwise"_icon, "Rotate",
                         [this] { this->controller.SetSelectedToolbar(AdvancedSelectToolbar::Rotate, true); });
    CustomFlyout* toolbarFlyout = toolbars->MakeFlyout(this);
    connect(toolbarButton, &IconButton::clicked, this,
            [this, toolbarFlyout] { toolbarFlyout->ShowAt(*toolbarButton); });
    addViewportClip = new TextButton;
    addViewportClip->SetLabel("Select an area");
    releaseViewportClip = new TextButton;
    releaseViewportClip->SetLabel("Whole image");
    releaseViewportClip->setToolTip("Show the whole image, without a visible area or clip");
    // UpdateControls shows at most one of these two buttons. The clicked one gives way to its
    // counterpart, so the focus is handed on and keyboard users keep their place.
    connect(addViewportClip, &TextButton::clicked, this, [this] {
        this->controller.TurnOnAddViewportClip(true);
        releaseViewportClip->setFocus();
    });
    connect(releaseViewportClip, &TextButton::clicked, this, [this] {
        this->controller.TurnOffAddViewportClip(true);
        addViewportClip->setFocus();
    });

    moreButton = new IconButton("three-dots"_icon, "More");
    // The content's lambdas use moreFlyout, which is not set yet while MakeMoreContent runs. They
    // read it through this when they are called, so it is enough that it is set before the first
    // use.
    moreFlyout = new CustomFlyout(MakeMoreContent(), this);
    moreFlyout->SetPlacement(FlyoutPlacement::BottomEdgeAlignedLeft);
    connect(moreButton, &IconButton::clicked, this, [this] { moreFlyout->ShowAt(*moreButton); });
    connect(moreFlyout, &CustomFlyout::Opening, this, &AdvancedSelectOverlayMenu::UpdateControls);

    cancelButton = new TextButton;
    cancelButton->SetLabel("Cancel");
    doneButton = new TextButton;
    doneButton->SetLabel("Done");
    doneButton->SetFilled(true);
    doneButton->setDefault(true);
    connect(cancelButton, &TextButton::clicked, this, &AdvancedSelectOverlayMenu::Canceled);
    // The fixed horizontal policy keeps both buttons at the width of their labels when the row
    // runs short of room.
    for (TextButton* button : {cancelButton, doneButton})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    connect(doneButton, &TextButton::clicked, this, &AdvancedSelectOverlayMenu::Completed);

    firstRow->addWidget(toolbarButton);
    firstRow->addWidget(addViewportClip);
    firstRow->addWidget(releaseViewportClip);
    firstRow->addWidget(areaGroup);
    firstRow->addWidget(ratioGroup);
    firstRow->addWidget(rotateGroup);
    // The stretch parts the groups on the left from the buttons on the right. ArrangeForWidth
    // inserts at index 0 or 1 and so stays on the left side of it.
    firstRow->addStretch();
    firstRow->addWidget(moreButton);
    firstRow->addWidget(cancelButton);
    firstRow->addWidget(doneButton);
    // This stretch stays the last item of the second row; ArrangeForWidth counts on it when it
    // works out where the rotation goes.
    secondRow->addStretch();
    secondRowWidget->hide();
    auto* rows = Column({firstRow, secondRowWidget});
    rows->setContentsMargins(8, 4, 8, 4);
    setLayout(rows);

    using Controller = AdvancedSelectOverlayController;
    // The signals can stand in one braced list only while they share one signature; a signal with
    // other arguments needs its own connect.
    for (auto signal :
         {&Controller::CurrentAreaSelectedChanged, &Controller::SelectedToolbarChanged,
          &Controller::AddViewportClipChanged, &Controller::IsRatioLockedChanged, &Controller::AllowRotateChanged})
        connect(&controller, signal, this, &AdvancedSelectOverlayMenu::UpdateControls);
    // Zoom, rotation and the choice between zooming and clipping are read from the layout and not
    // from the controller, so its updates must refresh the bar too.
    connect(&workspace.Layout(), &WorkspaceMediaLayoutManager::LayoutUpdated, this,
            &AdvancedSelectOverlayMenu::UpdateControls);
}

QWidget* AdvancedSelectOverlayMenu::MakeAreaGroup() {
    for (int i = 0; i < 4; ++i) {
        areaBoxes[i] = MakeBox(areaNames[i]);
        // The index is captured by value, since the loop variable is gone by the time a box is
        // edited.
        connect(areaBoxes[i], &NumberBox::ValueEdited, this, [this, i](double value) { TakeArea(i, value); });
    }
    // "At [x] [y] size [width] × [height]".
    const auto quiet = [](const char* text) { return new Label(text, TextRole::Quiet); };
    return Group(Row({quiet("At"), areaBoxes[0], areaBoxes[1], quiet("size"), areaBoxes[2], quiet("×"), areaBoxes[3]}));
}

QWidget* AdvancedSelectOverlayMenu::MakeRatioGroup() {
    ratioLabel = new Label("Ratio", TextRole::Quiet);
    ratioBoxes[0] = MakeBox("Ratio width", "0.###");
    ratioBoxes[1] = MakeBox("Ratio height", "0.###");
    for (NumberBox* box : ratioBoxes) {
        box->setFixedWidth(Theme::Scaled(60));
        // The box goes along so that TakeRatio can see whether it still has the focus.
        connect(box, &NumberBox::ValueEdited, this, [this, box] { TakeRatio(*box); });
        box->installEventFilter(this);
    }
    lockRatio = new CheckBox("Lock");
    lockRatio->setToolTip("Keep the ratio while dragging");
    // Not guarded by updatingControls: when UpdateControls sets the check mark, toggled fires only
    // on a change and hands the controller the value that was just read from it.
    connect(lockRatio, &QCheckBox::toggled, &controller, &AdvancedSelectOverlayController::SetIsRatioLocked);
    ratioPresets = new IconButton("aspect-ratio"_icon, "Ratio presets");
    auto* presets = new SelectAspectRatioMenu;
    auto* flyout = new CustomFlyout(presets, this);
    connect(ratioPresets, &IconButton::clicked, this, [this, flyout] { flyout->ShowAt(*ratioPresets); });
    connect(presets, &SelectAspectRatioMenu::CloseMenuRequested, flyout, &CustomFlyout::Hide);
    connect(presets, &SelectAspectRatioMenu::ValueChanged, this, [this, presets] {
        // No value, or a side of zero or less, makes no ratio and leaves both the lock and the
        // selection alone. Otherwise the lock is set first, and then the selection takes the
        // ratio, for example 16 by 9.
        if (const auto ratio = presets->Value(); ratio && ratio->Width > 0 && ratio->Height > 0) {
            controller.SetIsRatioLocked(true);
            controller.UpdateAreaSelectedFromRatio(Point(ratio->Width, ratio->Height), true);
        }
    });
    return Group(
        Row({ratioLabel, ratioBoxes[0], new Label(":", TextRole::Quiet), ratioBoxes[1], lockRatio, ratioPresets}));
}

QWidget* AdvancedSelectOverlayMenu::MakeRotateGroup() {
    auto* rotate90 = new IconButton("arrow-clockwise"_icon, "Rotate by 90°");
    connect(rotate90, &IconButton::clicked, &controller, &AdvancedSelectOverlayController::Rotate90Degrees);
    auto* horizon = new IconButton("rulers"_icon, "Draw the horizon");
    connect(horizon, &IconButton::clicked, this,
            [this] { controller.SetSelectedTool(AdvancedSelectOverlayTool::DrawHorizon); });
    auto* reset = new IconButton("arrow-counterclockwise"_icon, "Back to the nearest right angle");
    connect(reset, &IconButton::clicked, &controller, &AdvancedSelectOverlayController::ResetRotationToNearest90);
    rotateSlider = new VariableSlider;
    rotateSlider->SetAdditive(1);
    rotateSlider->setAccessibleName("Rotation, up to 5° each way");
    rotateSlider->setMinimumWidth(Theme::Scaled(100));
    rotateBox = new NumberBox({.Minimum = -360, .Maximum = 360, .Pattern = QStringLiteral("0.##")});
    rotateBox->setAccessibleName("Rotation in degrees");
    rotateBox->setFixedWidth(Theme::Scaled(64));
    connect(rotateBox, &NumberBox::ValueEdited, &controller, &AdvancedSelectOverlayController::SetRotation);
    // A drag starts from the middle of the slider and remembers the rotation of that moment. The
    // flag is up while the slider is set to 0, so that this is not taken for a turn.
    connect(rotateSlider, &VariableSlider::UpdateFromSliderStarted, this, [this] {
        blockRotateSliderChange = true;
        rotateSlider->SetCurrentValue(0);
        blockRotateSliderChange = false;
        rotateSliderInitialRotation = workspace.Layout().State().FlipRotation().Rotation;
        controller.SetIsRotating(true);
    });
    connect(rotateSlider, &VariableSlider::ValueChanged, this, [this](double value) {
        if (blockRotateSliderChange || updatingControls)
            return;
        // The value counts from the rotation at the start of the drag, not from the current one,
        // or the steps would add up. From 10°, values of 0.2 and then 0.4 give 11° and 12°;
        // counted from the current rotation the second would give 13°. Without a drag under way
        // the current rotation is the start.
        const double start = rotateSliderInitialRotation.value_or(workspace.Layout().State().FlipRotation().Rotation);
        controller.SetRotation(start + value * 5);
    });
    connect(rotateSlider, &VariableSlider::UpdateFromSliderStopped, this, [this] {
        // It springs back; the rotation stays.
        blockRotateSliderChange = true;
        // The remembered start is still set here, so a ValueChanged let through with 0 would turn
        // the picture back to where the drag began.
        rotateSlider->SetCurrentValue(0);
        blockRotateSliderChange = false;
        rotateSliderInitialRotation.reset();
        controller.SetIsRotating(false);
    });
    return Group(Row({horizon, rotate90, rotateSlider, rotateBox, new Label("°", TextRole::Quiet), reset}));
}

// Also creates zoomBox, the two mode buttons and moreRatioSlot, which UpdateControls and
// ArrangeForWidth use whether or not the flyout is open.
QWidget* AdvancedSelectOverlayMenu::MakeMoreContent() {
    auto* menu = new FlyoutMenu;
    menu->AddCommand("arrows-fullscreen"_icon, "Select the whole image", [this] { controller.SelectWholeImage(); });
    menu->AddCommand("window"_icon, "Select what is on screen", [this] { controller.SelectScreenArea(); });
    auto* center = new FlyoutMenu;
    center->AddCommand("distribute-horizontal"_icon, "Horizontally",
                       [this] { controller.CenterSelectionHorizontal(); });
    center->AddCommand("distribute-vertical"_icon, "Vertically", [this] { controller.CenterSelectionVertical(); });
    center->AddCommand("plus-lg"_icon, "Both ways", [this] { controller.CenterSelectionBoth(); });
    menu->AddSubMenu("align-center"_icon, "Center the selection", center);
    menu->AddCommand("zoom-in"_icon, "Zoom to the selection", [this] { controller.ZoomToSelection(); });
    // The box works in percent and the layout in factors, so the limits are multiplied by 100 here
    // and a typed 150 is set as a scale of 1.5.
    zoomBox = new NumberBox({.Minimum = MediaLayoutState::MinScale * 100,
                             .Maximum = MediaLayoutState::MaxScale * 100,
                             .Pattern = QStringLiteral("0.##")});
    zoomBox->setAccessibleName("Zoom");
    zoomBox->setFixedWidth(Theme::Scaled(80));
    connect(zoomBox, &NumberBox::ValueEdited, this,
            [this](double percent) { workspace.Layout().Edit()->SetScale(percent / 100); });
    // Enter applies the zoom and is done with the flyout; leaving the box applies it alone.
    connect(zoomBox, &QLineEdit::returnPressed, this, [this] { moreFlyout->Hide(); });
    menu->AddControl(Group(Row({new Label("Zoom"), Stretch{}, zoomBox, new Label("%", TextRole::Quiet)})));
    menu->AddSeparator();

    zoomedViewport = new RadioButton("Zoom to the area");
    clip = new RadioButton("Clip to the area");
    // The group makes the two buttons exclude each other. One click toggles both, one off and one
    // on; the handlers below act only on the one switched on, so a click makes one edit.
    auto* modes = new QButtonGroup(this);
    modes->addButton(zoomedViewport);
    modes->addButton(clip);
    connect(zoomedViewport, &QRadioButton::toggled, this, [this](bool checked) {
        if (!updatingControls && checked)
            workspace.Layout().Edit()->SetVisibleAreaOption(VisibleAreaOption::ZoomedViewport);
    });
    connect(clip, &QRadioButton::toggled, this, [this](bool checked) {
        if (!updatingControls && checked)
            workspace.Layout().Edit()->SetVisibleAreaOption(VisibleAreaOption::Clip);
    });
    menu->AddControl(Group(Column({zoomedViewport, clip})));
    // An empty column that takes the ratio group when the bar is too narrow for it.
    // ArrangeForWidth casts its layout to QBoxLayout, so it has to stay a row or column.
    moreRatioSlot = Group(Column({}));
    menu->AddControl(moreRatioSlot);
    menu->AddSeparator();

    // A card of its own, with its reset button and "Make default".
    auto* form = new SettingsForm(*settings, FormStyle::Page);
    AddAdvancedSelectRows(form->Group(SettingsGroup::AdvancedSelectSettings, "Select tool settings"));
    menu->AddControl(form);
    return menu;
}

// Changes that arrive while the bar is inactive are not shown, so switching it on has to fill the
// controls from the current state.
void AdvancedSelectOverlayMenu::SetIsActive(bool active) {
    isActive = active;
    if (!active)
        moreFlyout->Hide();
    UpdateControls();
}

// Told by the parent: a widget put into a layout becomes a child of the widget that owns the
// layout, and the first row belongs to the bar itself.
bool AdvancedSelectOverlayMenu::IsRatioInBar() const {
    return ratioGroup->parentWidget() == this || ratioGroup->parentWidget() == secondRowWidget;
}

// The index is not checked and must be 0 to 3.
NumberBox& AdvancedSelectOverlayMenu::AreaBox(int index) const {
    return *areaBoxes[index];
}

// 0 is the width and 1 the height; other values are not allowed.
NumberBox& AdvancedSelectOverlayMenu::RatioBox(int index) const {
    return *ratioBoxes[index];
}

// Setting a control can make the controller signal a change, which leads back here; the flag ends
// that round at once. Boxes with the focus are passed over, so that a refresh does not overwrite
// what is being typed.
void AdvancedSelectOverlayMenu::UpdateControls() {
    if (!isActive || updatingControls)
        return;
    updatingControls = true;
    const Rect area = controller.CurrentAreaSelected();
    const double values[] = {area.X, area.Y, area.Width, area.Height};
    // Only the display is rounded to whole numbers; the controller's area keeps its fractions.
    for (int i = 0; i < 4; ++i)
        if (!areaBoxes[i]->hasFocus())
            areaBoxes[i]->SetValue(std::nearbyint(values[i]));
    const Point ratio = controller.CurrentAreaSelectedRatio();
    // The two boxes are one value. If either has the focus both are left alone, or a half-typed
    // ratio would be mixed with a side of the selection's own.
    if (!ratioBoxes[0]->hasFocus() && !ratioBoxes[1]->hasFocus()) {
        ratioBoxes[0]->SetValue(ratio.X);
        ratioBoxes[1]->SetValue(ratio.Y);
    }
    lockRatio->setChecked(controller.IsRatioLocked());
    // A temporary selection offers neither the switch between area and whole image nor the choice
    // between zooming and clipping.
    const bool isTemporary = controller.CurrentOptions() && controller.CurrentOptions()->TemporarySelectMode;
    const bool selects =
        controller.SelectedToolbar() == AdvancedSelectToolbar::SetViewportClip && controller.AddViewportClip();
    areaGroup->setVisible(selects);
    ratioGroup->setVisible(selects);
    rotateGroup->setVisible(controller.AllowRotate() && controller.SelectedToolbar() == AdvancedSelectToolbar::Rotate);
    toolbarButton->setVisible(controller.AllowRotate());
    const bool clipsOrRotates = controller.SelectedToolbar() == AdvancedSelectToolbar::SetViewportClip && !isTemporary;
    addViewportClip->setVisible(clipsOrRotates && !controller.AddViewportClip());
    releaseViewportClip->setVisible(clipsOrRotates && controller.AddViewportClip());
    if (!zoomBox->hasFocus())
        zoomBox->SetValue(workspace.Layout().State().Scale() * 100);
    if (!rotateBox->hasFocus())
        rotateBox->SetValue(
            MathHelperCore::RotationInDegreesToSymmetricRange(workspace.Layout().State().FlipRotation().Rotation));
    const bool isClip = workspace.Layout().State().VisibleAreaOptionSelected() == VisibleAreaOption::Clip;
    // Qt does not let the checked button of an exclusive group be unchecked directly, so the
    // change comes from the call that checks the other one. Setting both makes it work in either
    // direction.
    zoomedViewport->setChecked(!isClip);
    clip->setChecked(isClip);
    zoomedViewport->setVisible(!isTemporary && controller.AddViewportClip());
    clip->setVisible(!isTemporary && controller.AddViewportClip());
    updatingControls = false;
    // Comes last because the arrangement depends on which groups have just been shown or hidden.
    ArrangeForWidth();
}

// Changes one side of the current area, brings the result inside the image, lets the controller
// correct it for the ratio and sets it. In an image 1000 wide, a selection 300 wide with 900 typed
// as its left lands at 700.
void AdvancedSelectOverlayMenu::TakeArea(int index, double value) {
    Rect area = controller.CurrentAreaSelected();
    using Direction = CustomAdvancedSelectDirection;
    Direction direction = Direction::Move;
    switch (index) {
    case 0: area.X = float(value); break;
    case 1: area.Y = float(value); break;
    case 2: area.Width = float(value), direction = Direction::Right; break;
    default: area.Height = float(value), direction = Direction::Bottom; break;
    }
    const Rect image = controller.ImageRect();
    // The inner max keeps the upper limit from falling below 0 when the selection is larger than
    // the image; std::clamp needs its limits in order.
    if (index < 2) {
        // A typed position moves the selection, at its size, as far as the image allows.
        area.X = float(std::clamp<double>(area.X, 0, std::max<double>(0, image.Width - area.Width)));
        area.Y = float(std::clamp<double>(area.Y, 0, std::max<double>(0, image.Height - area.Height)));
    }
    // A typed size is cut at the image's edge instead of moving the selection: 500 typed at left
    // 700 in an image 1000 wide leaves 300.
    area = MathHelperCore::ZeroRectIfEmpty(MathHelperCore::IntersectRects(area, image));
    const Point ratio = controller.CurrentAreaSelectedRatio();
    // The ratio is passed as width divided by height, and only while it is locked. The direction
    // names the side that a typed size moves: right for the width, bottom for the height.
    const Rect corrected = controller.CorrectImageAreaRect(
        area, controller.IsRatioLocked() ? std::make_optional(double(ratio.X) / ratio.Y) : std::nullopt, direction,
        index == 2);
    controller.SetCurrentAreaSelected(corrected, !controller.IsRatioLocked(), true);
    // The other boxes follow the corrected area at once. The edited one keeps its text while it
    // has the focus.
    UpdateControls();
}

void AdvancedSelectOverlayMenu::TakeRatio(const NumberBox& box) {
    const auto width = ratioBoxes[0]->Value(), height = ratioBoxes[1]->Value();
    // Each edit builds the pair anew from both boxes. If one is empty or zero, an earlier pending
    // pair is dropped as well, and there is nothing to apply.
    pendingRatio.reset();
    if (width && height && *width > 0 && *height > 0)
        pendingRatio = Point(*width, *height);
    if (box.hasFocus()) // Enter
        ApplyPendingRatio();
}

void AdvancedSelectOverlayMenu::ApplyPendingRatio() {
    // The pending ratio is emptied before the controller is called, so that neither a signal from
    // that call nor a waiting timer applies it a second time.
    if (pendingRatio)
        controller.UpdateAreaSelectedFromRatio(*std::exchange(pendingRatio, std::nullopt), true);
}

bool AdvancedSelectOverlayMenu::eventFilter(QObject* watched, QEvent* event) {
    // A popup, such as the box's context menu, takes the focus only for a while and does not count
    // as leaving. The event is passed on in any case, so the box still handles its own loss of
    // focus.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        (watched == ratioBoxes[0] || watched == ratioBoxes[1])) {
        // At idle, after the box has taken its text; the focus may have gone on to the other ratio box.
        QTimer::singleShot(0, this, [this] {
            if (!ratioBoxes[0]->hasFocus() && !ratioBoxes[1]->hasFocus())
                ApplyPendingRatio();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void AdvancedSelectOverlayMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ArrangeForWidth();
}

// Each threshold adds a step. At 700 only the area is in the second row; at 550 the rotation joins
// it; at 490 the ratio loses its label and the buttons get short ones; at 470 the ratio is in the
// More flyout, with its label back.
void AdvancedSelectOverlayMenu::ArrangeForWidth() {
    const int w = width();
    if (w <= 0)
        return;
    // The area boxes, and then the rotation, take a second row; the ratio moves into the More flyout last.
    const bool wrapArea = w < AreaSelectedWrapThreshold, wrapRotate = w < RotateMenuWrapThreshold;
    const bool ratioInMore = w < RatioMainMenuThreshold;
    // Leaves a widget alone that is already in the wanted layout, so repeated calls do not reorder
    // a row.
    const auto place = [](QWidget* widget, QBoxLayout* layout, int index) {
        if (layout->indexOf(widget) >= 0)
            return;
        if (widget->parentWidget() && widget->parentWidget()->layout())
            widget->parentWidget()->layout()->removeWidget(widget);
        layout->insertWidget(index, widget);
    };
    place(areaGroup, wrapArea ? secondRow : firstRow, 0);
    // Just before the closing stretch: with the area already there the row counts two items and
    // the index is 1, without it 0.
    place(rotateGroup, wrapRotate ? secondRow : firstRow, wrapRotate ? std::max(0, secondRow->count() - 1) : 0);
    if (ratioInMore)
        place(ratioGroup, static_cast<QBoxLayout*>(moreRatioSlot->layout()), 0);
    else
        place(ratioGroup, firstRow, wrapArea ? 0 : 1);
    // isHidden tells whether the group itself was hidden, whatever its parents do. isVisible would
    // be false inside a slot or row that is still hidden, which would then never be shown.
    moreRatioSlot->setVisible(ratioInMore && !ratioGroup->isHidden());
    ratioLabel->setVisible(ratioInMore || w >= RatioLabelThreshold);
    // Short labels where the bar is narrow, so that Cancel and Done keep theirs.
    const bool compact = w < RatioLabelThreshold;
    if (std::exchange(hasCompactLabels, compact) != compact) {
        addViewportClip->SetLabel(compact ? "Area" : "Select an area");
        releaseViewportClip->SetLabel(compact ? "Whole" : "Whole image");
    }
    secondRowWidget->setVisible((wrapArea && !areaGroup->isHidden()) || (wrapRotate && !rotateGroup->isHidden()));
    rotateSlider->setMaximumWidth(wrapRotate ? Theme::Scaled(130) : QWIDGETSIZE_MAX);
    layout()->activate();
    // The layout is activated first so that the size hint counts the moves above. The resize
    // brings resizeEvent and this method once more; nothing is left to move and the height fits,
    // so it ends there.
    if (const int needed = layout()->sizeHint().height(); needed != height()) {
        resize(width(), needed);
        Q_EMIT HeightChanged();
    }
}

void AdvancedSelectOverlayMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::Colors(*this).Panel);
}

} // namespace Vistaloom
