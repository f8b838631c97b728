/*
 * Keeps one row widget for each shortcut in the view model and turns the rows' signals into
 * changes of that list. A widget belongs to a position, not to a shortcut: a move or deletion
 * changes the list and emits Edited, and the widgets show the result once Refresh has run. During
 * a drag, dropGap holds the gap under the pointer, from 0 above the first row to the row count
 * below the last, and paintEvent draws a line there.
 */
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutRows.h"

#include "CoreComponents/Layout/Rows.h"
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutItemEditComponent.h"
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutSettingsViewModel.h"
#include "Theme/Theme.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScrollArea>

namespace Vistaloom {
namespace {

constexpr double DraggedRowOpacity = 0.2;
constexpr int DropLineThickness = 2;

/// The index that a row ends up with when it is dropped into a gap.
int IndexAfterDrop(int from, int gap) {
    // Taking the row out moves the gaps below it up by one. For row 1, gap 3 gives index 2, while
    // gaps 1 and 2 both give 1, which leaves it in place.
    return gap > from ? gap - 1 : gap;
}

void ScrollTo(const QWidget& widget, int y) {
    // Only the nearest scroll area around the widget is moved; without one, nothing happens. The
    // margin keeps a little of the neighboring row in view.
    for (QWidget* outer = widget.parentWidget(); outer; outer = outer->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(outer))
            return area->ensureVisible(0, widget.mapTo(area->widget(), QPoint(0, y)).y(), 0, Theme::ControlHeight());
}

} // namespace

KeyboardShortcutRows::KeyboardShortcutRows(IUIManager& uiManager, KeyboardShortcutSettingsViewModel& viewModel,
                                           QWidget& controlBefore, QWidget* parent)
    : QWidget(parent), uiManager(uiManager), viewModel(viewModel), controlBefore(controlBefore) {
    setLayout(Column({}));
    // With the rows touching, the top of one is also the end of the one above, so a single line
    // can mark the gap.
    layout()->setSpacing(0);
}

void KeyboardShortcutRows::Refresh() {
    while (rows.size() < viewModel.Rows.size())
        AppendRow();
    // Widgets go from the end, whichever shortcut was deleted: after deleting the first of three,
    // the third widget goes and the other two are refilled below.
    for (; rows.size() > viewModel.Rows.size(); rows.pop_back()) {
        rows.back()->hide();
        rows.back()->deleteLater(); // Its own button may have asked for this.
    }
    for (std::size_t index = 0; index < rows.size(); ++index)
        rows[index]->SetShortcut(viewModel.Rows[index]);
}

void KeyboardShortcutRows::AppendRow() {
    using Item = KeyboardShortcutItemEditComponent;
    // Can be captured for good, because widgets are added and removed only at the end and so keep
    // their index.
    const int index = static_cast<int>(rows.size());
    auto* row = new Item(uiManager);
    // Also gives the row its parent, which it needs to report the pointer's height.
    layout()->addWidget(row);
    // Left alone, the new controls would come after the dialog's buttons.
    QWidget* previous = rows.empty() ? &controlBefore : rows.back()->Controls().back();
    for (QWidget* control : row->Controls())
        setTabOrder(std::exchange(previous, control), control);
    rows.push_back(row);

    connect(row, &Item::Edited, this, [this, index](const CustomKeyboardShortcut& shortcut) {
        viewModel.Rows.at(index) = shortcut;
        Q_EMIT Edited();
    });
    connect(row, &Item::DeleteRequested, this, [this, index] {
        viewModel.Rows.erase(viewModel.Rows.begin() + index);
        Q_EMIT Edited();
    });
    connect(row, &Item::MoveRequested, this, [this, index](int step) {
        // At either end the row is moved onto itself: index 0 with step -1 stays 0.
        const int to = std::clamp(index + step, 0, static_cast<int>(rows.size()) - 1);
        viewModel.Move(index, to);
        // The shortcut moves but its widget does not, so the focus has to follow to the new
        // position for the next arrow key to move the same shortcut.
        rows[to]->Controls().front()->setFocus(Qt::TabFocusReason);
        ScrollTo(*this, rows[to]->geometry().center().y());
        Q_EMIT Edited();
    });
    connect(row, &Item::Dragged, this, [this, index](int y) { PreviewDrop(index, y); });
    connect(row, &Item::Dropped, this, [this, index](int y) { Drop(index, y); });
}

int KeyboardShortcutRows::GapAt(int y) const {
    // Counts the rows whose middle lies above the pointer. With rows 40 high from 0, a pointer at
    // 70 has passed the middles at 20 and 60, which gives gap 2.
    return static_cast<int>(
        std::ranges::count_if(rows, [y](const QWidget* row) { return row->geometry().center().y() < y; }));
}

void KeyboardShortcutRows::PreviewDrop(int from, int y) {
    const int gap = GapAt(y);
    // The gaps on both sides of the row would leave it where it is, so they get no line.
    dropGap = IndexAfterDrop(from, gap) == from ? std::nullopt : std::optional(gap);
    // Runs for every mouse move, so the fade is made only once; it then stays until the drop, even
    // over the row's own place.
    if (dropGap && !rows[from]->graphicsEffect()) {
        auto* fade = new QGraphicsOpacityEffect;
        fade->setOpacity(DraggedRowOpacity);
        rows[from]->setGraphicsEffect(fade);
    }
    // The pointer may be dragged beyond the rows, but the scrolling stops at their edges.
    ScrollTo(*this, std::clamp(y, 0, height()));
    update();
}

void KeyboardShortcutRows::Drop(int from, int y) {
    rows[from]->setGraphicsEffect(nullptr);
    dropGap.reset();
    update();
    // A click on the handle without a drag also arrives here; the height is then within the row
    // itself, so either gap beside it gives back the same index.
    viewModel.Move(from, IndexAfterDrop(from, GapAt(y)));
    Q_EMIT Edited();
}

void KeyboardShortcutRows::paintEvent(QPaintEvent*) {
    if (!dropGap)
        return;
    // The gap after the last row has no row to take its height from; the line goes to the bottom
    // edge, raised by its thickness so that it is not cut off.
    const int y = *dropGap < std::ssize(rows) ? rows[*dropGap]->y() : height() - DropLineThickness;
    QPainter(this).fillRect(0, y, width(), DropLineThickness, Theme::Colors(*this).Accent);
}

} // namespace Vistaloom
