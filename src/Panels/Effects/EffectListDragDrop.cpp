/*
 * Turns Qt mouse and drag events into calls on the drop manager. Watched widgets fall into two
 * tables: handles, whose mouse events start a drag, and targets, whose drag events become previews
 * and drops. A press followed by enough movement queues Drag, which blocks in the drag's loop
 * while eventFilter feeds the manager. A valid drop is stored in `dropped`, and EndDrag sends it
 * on.
 */
#include "Panels/Effects/EffectListDragDrop.h"

#include "Panels/Effects/EffectComponentActionsBar.h"
#include "Panels/Effects/EffectComponentBase.h"
#include "Panels/Effects/EffectListDivider.h"
#include "Panels/Effects/EffectListView.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

namespace Vistaloom {

namespace {

// Names the kind of drag only; it does not tell one tree from another, which the manager's
// IsDragging does.
constexpr auto DragType = "application/x-vistaloom-effect-card";

} // namespace

EffectListDragDrop::EffectListDragDrop(std::function<bool()> canDrag, QObject* parent)
    : QObject(parent), canDrag(std::move(canDrag)) {
    connect(&manager, &EffectDragDropManager::ReorderEffectRequested, this,
            [this](const EffectDataPtr& effect, const std::shared_ptr<GroupedEffectData>& source,
                   const EffectDataPtr& target, const std::shared_ptr<GroupedEffectData>& targetGroup,
                   bool after) { dropped = Move{effect, source, target, targetGroup, after}; });
}

EffectListDragDrop::~EffectListDragDrop() {
    // Takes the preview and the faint look off widgets that outlive this object.
    manager.HandleDropCompleted();
}

void EffectListDragDrop::Watch(QWidget& widget, Target target) {
    widget.setAcceptDrops(true);
    widget.installEventFilter(this);
    targets[&widget] = std::move(target);
    IEffectDropTarget* asTarget = targets[&widget].DropTarget; // Only compared once the widget goes.
    // By the time this signal comes the widget's derived parts are gone, so the key and the target
    // are taken beforehand and used as addresses only.
    connect(&widget, &QObject::destroyed, this, [this, asTarget, key = static_cast<QObject*>(&widget)] {
        targets.erase(key);
        manager.ForgetTarget(asTarget);
    });
}

void EffectListDragDrop::AttachCard(EffectComponentBase& card) {
    // Attaching a card again changes nothing, so its connections are not doubled.
    if (targets.contains(&card))
        return;
    QPointer<EffectComponentBase> guarded(&card);
    // The group is looked up through the card's list at each event, so a card that has changed
    // lists reports its present group.
    Watch(card, {&card, [guarded] {
                     EffectListView* list = guarded ? guarded->ParentList() : nullptr;
                     return list ? list->EffectData() : nullptr;
                 }});
    QWidget& handle = card.ActionsBar().DragHandle();
    handle.installEventFilter(this);
    handles[&handle] = guarded;
    connect(&handle, &QObject::destroyed, this, [this, key = static_cast<QObject*>(&handle)] { handles.erase(key); });
}

void EffectListDragDrop::AttachDivider(EffectListDivider& divider, EffectListView& list) {
    QPointer<EffectListView> guarded(&list);
    Watch(divider, {&divider, [guarded] { return guarded ? guarded->EffectData() : nullptr; }});
}

bool EffectListDragDrop::eventFilter(QObject* watched, QEvent* event) {
    if (const auto handle = handles.find(watched); handle != handles.end()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            // A press of another button clears the point, so only the left one can start a drag.
            pressAt = press->button() == Qt::LeftButton ? std::optional(press->pos()) : std::nullopt;
            return false;
        }
        case QEvent::MouseButtonRelease: pressAt.reset(); return false;
        case QEvent::MouseMove: {
            const auto* move = static_cast<QMouseEvent*>(event);
            // With a start distance of 10, a move of 6 across and 5 down counts as 11 and starts
            // the drag; 4 and 5 do not.
            if (pressAt && (move->buttons() & Qt::LeftButton) &&
                (move->pos() - *pressAt).manhattanLength() >= QApplication::startDragDistance()) {
                // One press starts at most one drag.
                pressAt.reset();
                // Out of the handle's own event: the drag runs a loop of its own.
                QMetaObject::invokeMethod(this, [this, card = handle->second] { Drag(card); }, Qt::QueuedConnection);
                return true;
            }
            return false;
        }
        default: return false;
        }
    }
    const auto found = targets.find(watched);
    if (found == targets.end())
        return false;
    const Target& target = found->second;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Qt's enter and move events derive from QDropEvent, so one cast serves all three.
        auto* drag = static_cast<QDropEvent*>(event);
        // Only a drag of this tree's own, while it runs.
        if (!drag->mimeData()->hasFormat(DragType) || !manager.IsDragging()) {
            drag->ignore();
            return true;
        }
        drag->setDropAction(Qt::MoveAction);
        // Accepted before the manager judges the place, so a drop on a refused place still reaches
        // it and ends the drag.
        drag->accept();
        const std::shared_ptr<GroupedEffectData> group = target.Group();
        if (!group)
            return true;
        const int y = drag->position().toPoint().y();
        if (event->type() == QEvent::Drop)
            manager.HandleDrop(target.DropTarget, group, y);
        else
            manager.HandleDragOver(target.DropTarget, group, y);
        return true;
    }
    case QEvent::DragLeave: manager.HandleDragLeave(); return true;
    default: return false;
    }
}

void EffectListDragDrop::Drag(QPointer<EffectComponentBase> card) {
    // The call was queued, so the card may have gone or left its list since the mouse moved.
    if (isDragging || !card || !card->ParentList() || (canDrag && !canDrag()))
        return;
    const std::shared_ptr<GroupedEffectData> group = card->ParentList()->EffectData();
    if (!manager.HandleDragStarting(card, group))
        return;
    // Events run inside exec and may delete this object; the check after it returns before any
    // member is touched.
    const QPointer self(this);
    isDragging = true;
    card->SetIsDragging(true);
    auto* drag = new QDrag(qApp); // The list may go before the drag has ended.
    auto data = std::make_unique<QMimeData>();
    // Carries no bytes; the receiving side tests only for the type.
    data->setData(DragType, {});
    drag->setMimeData(data.release());
    drag->setPixmap(card->grab());
    // Keeps the picture under the pointer at the spot where the card was taken.
    drag->setHotSpot(card->mapFromGlobal(QCursor::pos()));
    drag->exec(Qt::MoveAction);
    if (!self)
        return;
    // Cleared before EndDrag, whose receiver may already change the list.
    isDragging = false;
    if (card)
        card->SetIsDragging(false);
    EndDrag();
}

void EffectListDragDrop::EndDrag() {
    // Also covers a cancelled drag, where no drop has reached the manager.
    manager.HandleDropCompleted();
    // Emptied before the signal, so a move is asked for once even if the receiver calls EndDrag
    // again.
    if (const auto move = std::exchange(dropped, {}))
        Q_EMIT ReorderEffectRequested(move->effect, move->source, move->target, move->targetGroup, move->after);
}

} // namespace Vistaloom
