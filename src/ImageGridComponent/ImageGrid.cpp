/*
 * Paints the view model's items in one widget and turns pointer, wheel and key input into
 * scrolling or actions. A press records its target, a move may turn a touch into a drag, and the
 * release decides whether a click, a context menu or nothing follows. Wheel notches and drags pass
 * through the kinetic scroller, whose signal leads to ScrollBy, while the scroll bar and touchpad
 * pixels stop the scroller first. The layout held by the view model is the one source of the
 * scroll position, and the bar is brought in line with it after each update.
 */
#include "ImageGridComponent/ImageGrid.h"

#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "ImageGridComponent/Items/ImageGridItemPainter.h"
#include "Session/PhotoSession.h"
#include "Settings/Shortcuts/CustomKeyboardShortcutsHelper.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>

namespace Vistaloom {

namespace {

/// A finger or a pen drags the content; a mouse does not.
bool IsDirect(const QMouseEvent& event) {
    using enum QInputDevice::DeviceType;
    return event.deviceType() == TouchScreen || event.deviceType() == Stylus;
}

/// Zooming has no meaning in the grid, so a key that does nothing else is free there.
bool IsFreeInGrid(VirtualKey key, const KeyboardShortcutSettings& settings) {
    using enum AppKeyboardShortcutAction;
    const auto shortcuts = CustomKeyboardShortcutsHelper::GetEffectiveShortcuts(settings);
    // Zoom bindings are passed over, so an arrow key bound to zooming still moves between lines.
    // Any other action bound to the bare key makes it unavailable here.
    return std::ranges::none_of(shortcuts, [&](const CustomKeyboardShortcut& shortcut) {
        return shortcut.Key() == KeyCombination{key} && shortcut.Action != ZoomIn && shortcut.Action != ZoomOut;
    });
}

} // namespace

ImageGrid::ImageGrid(const WindowContext& context)
    : workspace(context.Workspace),
      viewModel(workspace),
      actions(workspace),
      contextMenu(context),
      scrollBar(new QScrollBar(this)) {
    setAccessibleName(QStringLiteral("Thumbnails"));
    // Qt otherwise sends mouse moves only while a button is down, and nothing would light up under
    // a passing pointer.
    setMouseTracking(true);

    connect(&viewModel, &ImageGridViewModel::Updated, this, &ImageGrid::UpdateScrollBarAndSize);
    connect(&viewModel, &ImageGridViewModel::ItemsChanged, this, qOverload<>(&QWidget::update));
    connect(&viewModel, &ImageGridViewModel::ItemChanged, this, &ImageGrid::RepaintItem);
    connect(&scroller, &KineticScroller::Scrolled, this, &ImageGrid::ScrollBy);
    // Reached when the user moves the bar. UpdateScrollBarAndSize blocks this signal for its own
    // changes. The glide has to stop, or its next step would move the view on from the place just
    // chosen.
    connect(scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        scroller.Stop();
        viewModel.ScrollTo(value);
    });
    connect(&workspace, &IUIManager::WindowKeyDownPreview, this, &ImageGrid::HandleKey);
    connect(&workspace, &IUIManagerExtra::ViewModeChanged, this, [this] {
        scroller.Stop();
        actions.ForgetClick();
        hovered = {};
    });
    connect(&workspace.Session(), &PhotoSession::CurrentFileChanged, &scroller, &KineticScroller::Stop);
    connect(&workspace.Shell(), &MainShellUICommonViewModel::OuterContainerBackgroundBrushChanged, this,
            &ImageGrid::UpdateBackground);

    UpdateBackground();
    // A provisional size for the view model until resizeEvent supplies the widget's own.
    viewModel.SetSize(workspace.Window().size());
}

void ImageGrid::ScrollBy(double distance) {
    const GridLayout& layout = viewModel.Manager().Layout();
    const double position = layout.Scroll() + distance;
    // Beyond either end a glide has nowhere left to go, so it is ended here and does not keep
    // sending steps.
    if (position < 0 || position > layout.MaxScroll())
        scroller.Stop();
    // The items move beneath a pointer that rests, so the highlight would travel with its item. It
    // returns with the next mouse move. This comes before the scroll because RepaintItem looks the
    // file up among the present items.
    SetHovered({});
    viewModel.ScrollTo(position);
}

void ImageGrid::paintEvent(QPaintEvent* event) {
    ImageGridItemPainter painter(*this, workspace.Settings());
    for (const ImageGridItem& item : viewModel.Items()) {
        if (!event->region().intersects(item.OuterBounds.toAlignedRect()))
            continue;
        painter.Paint(item, {.Thumbnail = viewModel.ThumbnailOf(*item.File),
                             .IsSelected = workspace.Session().Selection().IsSelected(item.File),
                             .HoveredPart = item.File == hovered.File ? std::optional(hovered.Part) : std::nullopt});
    }
}

void ImageGrid::resizeEvent(QResizeEvent*) {
    viewModel.SetSize(size());
}

void ImageGrid::wheelEvent(QWheelEvent* event) {
    const bool isBottomBar = viewModel.Manager().ScrollOrientation() == Qt::Horizontal;
    const auto along = [&](QPoint delta) {
        // A bottom bar follows the stronger axis, so an ordinary vertical wheel scrolls it too. In
        // the other orientations sideways movement is ignored.
        return isBottomBar && std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    };
    if (event->phase() != Qt::NoScrollPhase && !event->pixelDelta().isNull()) {
        // A touchpad, which is smooth by itself. X11 reports no phases, and pixels that depend on the driver.
        scroller.Stop();
        ScrollBy(-along(event->pixelDelta()));
    } else {
        // The sign is turned because a positive delta means towards the start. An angle of -120 is
        // one notch, which at 3 lines per notch glides by 3 wheel steps. Dividing by a double
        // keeps the fractions of finer wheels: 30 is a quarter notch.
        const double notches = -along(event->angleDelta()) / double{QWheelEvent::DefaultDeltasPerStep};
        scroller.GlideBy(notches * QApplication::wheelScrollLines() * viewModel.Manager().WheelStep());
    }
}

void ImageGrid::mousePressEvent(QMouseEvent* event) {
    // A touch that catches a glide selects nothing.
    gesture = IsDirect(*event) && scroller.IsGliding() ? Gesture::Drag : Gesture::Click;
    pressPosition = event->position();
    pressTime = event->timestamp();
    // Kept for the release, which acts only if it ends on the same file and the same part of it.
    pressed = TargetAt(pressPosition);
    scroller.BeginDrag(AlongScrollAxis(pressPosition), event->timestamp());
}

void ImageGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends a release after the double click as well. With the gesture set to None that release
    // does nothing more. A double click that was not taken counts as a fresh press, so fast
    // clicking loses none.
    if (event->button() == Qt::LeftButton && actions.DoubleClick())
        gesture = Gesture::None;
    else
        mousePressEvent(event);
}

void ImageGrid::mouseMoveEvent(QMouseEvent* event) {
    // The page wakes the cursor.
    event->ignore();
    // A mouse leaves here even with a button down, so its gesture stays a Click and never becomes
    // a drag.
    if (!IsDirect(*event) || gesture == Gesture::None)
        return SetHovered(TargetAt(event->position()));
    // Once past this distance the gesture stays a drag, even if the finger returns to where it
    // started.
    if ((event->position() - pressPosition).manhattanLength() >= QApplication::startDragDistance())
        gesture = Gesture::Drag;
    if (gesture == Gesture::Drag)
        scroller.DragTo(AlongScrollAxis(event->position()), event->timestamp());
}

void ImageGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Gesture and target are cleared before an action runs, so nothing of this press is left over
    // for later events.
    const Gesture ended = std::exchange(gesture, Gesture::None);
    const Target target = std::exchange(pressed, {});
    if (ended == Gesture::Drag)
        scroller.EndDrag(event->timestamp());
    if (ended != Gesture::Click || target != TargetAt(event->position()))
        return;

    // A finger has no right button, and rests on the item instead.
    const auto holdTime = static_cast<quint64>(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    // Measured at the release, so the menu opens when the finger lifts. With an interval of 800
    // ms, a press at 1000 counts as held from 1800 on.
    const bool wasHeld = IsDirect(*event) && event->timestamp() >= pressTime + holdTime;
    if (event->button() == Qt::LeftButton && !wasHeld) {
        Click(target, event->modifiers());
    } else if (event->button() == Qt::RightButton || wasHeld) {
        // Runs even when the default menu is blocked; only showing it is conditional.
        actions.PrepareContextMenu(target.File);
        if (!workspace.UI().IsBlocked(UIFeature::DefaultContextMenu))
            contextMenu.Show(*this, event->pos());
    }
}

void ImageGrid::leaveEvent(QEvent*) {
    SetHovered({});
}

ImageGrid::Target ImageGrid::TargetAt(QPointF position) const {
    const ThumbnailViewSettings& settings = workspace.Settings().ThumbnailViewSettings;
    for (const ImageGridItem& item : viewModel.Items()) {
        // A file may have left the list since the last update.
        if (!item.OuterBounds.contains(position) || workspace.Session().GetFileFilteredIndex(item.File) < 0)
            continue;
        // The check box is tested before the play button and wins where they overlap. A part that
        // the settings hide falls through to the body of the item.
        if (settings.ItemCheckboxes && item.CheckBoxBounds().contains(position))
            return {item.File, ImageGridItemPart::CheckBox};
        if (settings.ShowVideoPlayButton && item.PlayButtonBounds().contains(position))
            return {item.File, ImageGridItemPart::PlayButton};
        return {item.File};
    }
    return {};
}

double ImageGrid::AlongScrollAxis(QPointF position) const {
    return viewModel.Manager().ScrollOrientation() == Qt::Vertical ? position.y() : position.x();
}

// With Ctrl or Shift held, the play button counts as the item itself, so the modifiers reach
// ClickItem. The check box takes its click whatever the modifiers.
void ImageGrid::Click(const Target& target, Qt::KeyboardModifiers modifiers) {
    if (!target.File)
        actions.ClickBackground();
    else if (target.Part == ImageGridItemPart::CheckBox)
        actions.ClickCheckBox(target.File);
    else if (target.Part == ImageGridItemPart::PlayButton && !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
        actions.ClickPlayButton(target.File);
    else
        actions.ClickItem(target.File, modifiers);
}

/// The window's shortcuts step through the list, and the view follows. Only the grid knows what lies above and below.
void ImageGrid::HandleKey(WindowKeyDownPreviewEventArgs& key) {
    const bool isVerticalArrow = key.KeyCode == VirtualKey::Up || key.KeyCode == VirtualKey::Down;
    if (!isVerticalArrow || key.ControlModifier || key.ShiftModifier || key.AltModifier || key.IsHandled ||
        key.IsKeyBlocked || key.IsKeyDisabled || workspace.CurrentViewMode() != UIMediaViewModeOption::Grid ||
        !IsFreeInGrid(key.KeyCode, workspace.Settings().KeyboardShortcutSettings))
        return;
    // Set before the holder is looked at, so the key's default is prevented even when the current
    // file does not change.
    key.ShouldPreventDefault = true;
    // A step of the list, at which a key that a control let through was not aimed.
    if (key.Holder != KeysHolder::Viewer)
        return;
    PhotoSession& session = workspace.Session();
    // Without a file in the adjacent line the current one stays.
    if (auto file = viewModel.Manager().FileInAdjacentLine(session.CurrentFile(), key.KeyCode == VirtualKey::Down))
        session.SetCurrentFile(std::move(file), true);
}

void ImageGrid::SetHovered(Target target) {
    // The part is compared as well, so moving from an item's body to its check box still repaints.
    if (target == hovered)
        return;
    RepaintItem(hovered.File);
    hovered = std::move(target);
    RepaintItem(hovered.File);
}

void ImageGrid::RepaintItem(const CustomFilePtr& file) {
    const auto& items = viewModel.Items();
    // A null file, or one without an item at present, matches nothing and costs no repaint.
    if (const auto item = std::ranges::find(items, file, &ImageGridItem::File); item != items.end())
        update(item->OuterBounds.toAlignedRect().adjusted(-1, -1, 1, 1));
}

/// The page's background shows through, and the user chooses that apart from the theme.
void ImageGrid::UpdateBackground() {
    const QBrush& brush = workspace.Shell().OuterContainerBackgroundBrush();
    // A texture brush has its picture in place of a meaningful colour, so the top left pixel
    // speaks for the whole.
    const QColor color = brush.style() == Qt::TexturePattern ? brush.textureImage().pixelColor(0, 0) : brush.color();
    // qGray weighs green most and blue least: pure red of 200 gives 200 * 11 / 32 = 68, which is
    // under 128 and counts as dark.
    Theme::Apply(*this, qGray(color.rgb()) < 128);
}

void ImageGrid::UpdateScrollBarAndSize() {
    const ImageGridItemsManager& manager = viewModel.Manager();
    const GridLayout& layout = manager.Layout();
    const auto page = static_cast<int>(layout.GetViewport().Extent);
    const int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    {
        // Without the blocker, setRange and setValue could emit valueChanged, whose handler stops
        // the scroller and scrolls to a whole number. A glide would then end at its own first
        // step.
        const QSignalBlocker blocker(scrollBar);
        scrollBar->setOrientation(manager.ScrollOrientation());
        // Rounded up like the value below, so a maximum of 100.4 becomes 101 and the bar stands at
        // its very end when the view does.
        scrollBar->setRange(0, static_cast<int>(std::ceil(layout.MaxScroll())));
        scrollBar->setPageStep(page);
        scrollBar->setSingleStep(page / 20);
        scrollBar->setValue(static_cast<int>(std::ceil(layout.Scroll())));
    }
    scrollBar->setGeometry(manager.ScrollOrientation() == Qt::Vertical
                               ? QRect(width() - thickness, 0, thickness, height())
                               : QRect(0, height() - thickness, width(), thickness));
    scrollBar->setVisible(layout.MaxScroll() > 0);

    // Stores the new size for sizeHint and compares the old one with it. The parent is asked for a
    // new layout only on a difference, not after every update.
    if (std::exchange(desiredSize, manager.DesiredSize()) != manager.DesiredSize())
        updateGeometry();
}

} // namespace Vistaloom
