/*
 * An event filter on the rows and their controls turns a press, the moves after it and a release
 * into at most one MoveRequested. The press notes the row's index, the move past the drag distance
 * sets `dragged` and widens the filter to the whole application, Follow then keeps `preview` in
 * step with the pointer, and the release sends what `preview` holds. A slot is a row's place in
 * `rows`, an index its place in the list; IndexAt and RowShowing translate between them.
 */
#include "CoreComponents/Flyouts/FlyoutListDrag.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>

namespace Vistaloom {

FlyoutListDrag::FlyoutListDrag(std::function<bool(int index)> canDrag, QObject* parent)
    : QObject(parent), canDrag(std::move(canDrag)) {}

FlyoutListDrag::~FlyoutListDrag() {
    // A drag cut off here would otherwise leave a row faded and the gap open.
    EndDrag();
}

void FlyoutListDrag::Clear() {
    EndDrag();
    for (const auto& [widget, slot] : slotOf)
        const_cast<QObject*>(widget)->removeEventFilter(this);
    slotOf.clear();
    rows.clear();
    pressedRow.reset();
}

void FlyoutListDrag::SetRowIndex(std::function<int(const QWidget& row)> value) {
    rowIndex = std::move(value);
}

void FlyoutListDrag::Watch(QWidget& widget, int slot) {
    widget.installEventFilter(this);
    slotOf[&widget] = slot;
    // Without this, a later widget at the same address would be taken for the one that is gone.
    // After Clear the key is missing already, and erasing it does nothing.
    connect(&widget, &QObject::destroyed, this, [this, key = static_cast<QObject*>(&widget)] { slotOf.erase(key); });
}

void FlyoutListDrag::AddRow(QWidget& row) {
    const int slot = static_cast<int>(rows.size());
    rows.emplace_back(&row);
    Watch(row, slot);
    // A control takes the mouse events over it, so it has to lead to the row's slot too. Controls
    // put into the row later are not watched.
    for (QWidget* control : row.findChildren<QWidget*>())
        Watch(*control, slot);
}

int FlyoutListDrag::IndexAt(int slot) const {
    QWidget* row = slot < static_cast<int>(rows.size()) ? rows[slot].data() : nullptr;
    if (!row)
        return -1;
    return rowIndex ? rowIndex(*row) : slot;
}

QWidget* FlyoutListDrag::RowShowing(int index) const {
    if (!rowIndex)
        return index >= 0 && index < static_cast<int>(rows.size()) ? rows[index].data() : nullptr;
    for (const QPointer<QWidget>& row : rows)
        if (row && !row->isHidden() && rowIndex(*row) == index)
            return row;
    return nullptr;
}

bool FlyoutListDrag::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto found = slotOf.find(watched);
        const auto* press = static_cast<QMouseEvent*>(event);
        if (IsDragging() || found == slotOf.end() || press->button() != Qt::LeftButton)
            return false;
        pressedRow = IndexAt(found->second);
        pressedAt = press->globalPosition().toPoint();
        pressedWidget = qobject_cast<QWidget*>(watched);
        return false;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QPoint global = move->globalPosition().toPoint();
        if (IsDragging()) {
            Follow(global);
            return true;
        }
        // After Escape the button is still down, and the pressed control must not react to the
        // moves before the release.
        if (swallowRelease)
            return true;
        if (pressedRow && (move->buttons() & Qt::LeftButton) &&
            (global - pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            Start();
            if (IsDragging()) {
                Follow(global);
                return true;
            }
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() != Qt::LeftButton)
            return IsDragging() || swallowRelease;
        pressedRow.reset();
        // Swallows the one release that follows Escape; another goes through, so a plain click
        // still works.
        if (!IsDragging())
            return std::exchange(swallowRelease, false);
        Follow(release->globalPosition().toPoint());
        // Copied first, because EndDrag clears both.
        const int from = *dragged;
        const std::optional<Placement> drop = preview;
        EndDrag();
        if (drop)
            Q_EMIT MoveRequested(from, drop->Target, drop->After);
        return true;
    }
    case QEvent::ShortcutOverride:
        // Escape ends the drag, not the flyout.
        if (IsDragging() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Accepting the override makes Qt send Escape on as a key press, handled below,
            // instead of triggering a shortcut.
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        if (IsDragging() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            EndDrag();
            // Set after EndDrag, which resets it.
            swallowRelease = true;
            return true;
        }
        return false;
    default: return false;
    }
}

void FlyoutListDrag::Start() {
    // Taken out even when the lift is refused, so that the same press does not ask again at each
    // further move.
    const int index = *std::exchange(pressedRow, std::nullopt);
    if (!RowShowing(index) || (canDrag && !canDrag(index)))
        return;
    dragged = index;
    // The control under the press lets go, so that the release after the drag does not click it.
    if (auto* button = qobject_cast<QAbstractButton*>(pressedWidget.data()))
        button->setDown(false);
    // The moves keep coming to the pressed control; Escape comes to whichever has the focus.
    qApp->installEventFilter(this);
}

std::optional<FlyoutListDrag::Placement> FlyoutListDrag::PlacementAt(QPoint global) const {
    for (int slot = 0; slot < static_cast<int>(rows.size()); ++slot) {
        QWidget* row = rows[slot];
        const int target = IndexAt(slot);
        if (!row || !row->isVisible() || target < 0)
            continue;
        const QPoint local = row->mapFromGlobal(global);
        if (!row->rect().contains(local))
            continue;
        if (target == *dragged)
            return std::nullopt;
        // Measures as if the gap were closed, or its opening would shift the middle under a
        // resting pointer. A row of 40 grown to 60 by a gap of 20 above still turns at 20: a
        // pointer at 35 counts as 15, before, and one at 45 as 25, after.
        const QMargins gap = row == previewRow ? row->contentsMargins() - previewMargins : QMargins();
        const int y = local.y() - gap.top();
        const bool after = y > (row->height() - gap.top() - gap.bottom()) * 0.5;
        // The places right beside the dragged row are where it already is.
        const int from = *dragged;
        // With 2 dragged, before 3 and after 1 give nothing, while after 3 and before 1 are real
        // moves.
        if ((from < target && !after && target - 1 == from) || (from > target && after && target + 1 == from))
            return std::nullopt;
        return Placement{target, after};
    }
    return std::nullopt;
}

void FlyoutListDrag::Follow(QPoint global) {
    const std::optional<Placement> placement = PlacementAt(global);
    if (!placement) {
        // This ends the fade as well, and with no preview left a release here moves nothing.
        EndPreview();
        return;
    }
    QWidget* row = RowShowing(placement->Target);
    if (row != previewRow)
        EndPreview();
    if (!row)
        return;
    if (!previewRow) {
        previewRow = row;
        // Kept from before the gap opens, so that a change of side replaces the gap instead of
        // adding a second one.
        previewMargins = row->contentsMargins();
    }
    preview = placement;
    row->setContentsMargins(previewMargins +
                            QMargins(0, placement->After ? 0 : GapHeight, 0, placement->After ? GapHeight : 0));
    // A list that scrolls meanwhile may show the dragged one in another row.
    if (QWidget* source = RowShowing(*dragged); source != fadedRow) {
        if (fadedRow)
            fadedRow->setGraphicsEffect(nullptr);
        fadedRow = source;
        if (source) {
            auto* fade = new QGraphicsOpacityEffect;
            fade->setOpacity(DraggedOpacity);
            source->setGraphicsEffect(fade);
        }
    }
}

void FlyoutListDrag::EndPreview() {
    if (fadedRow)
        fadedRow->setGraphicsEffect(nullptr);
    fadedRow = nullptr;
    if (previewRow)
        previewRow->setContentsMargins(previewMargins);
    previewRow = nullptr;
    preview.reset();
}

void FlyoutListDrag::EndDrag() {
    if (!IsDragging())
        return;
    EndPreview();
    dragged.reset();
    qApp->removeEventFilter(this);
    swallowRelease = false;
}

} // namespace Vistaloom
