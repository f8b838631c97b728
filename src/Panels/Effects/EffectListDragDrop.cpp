#include "Panels/Effects/EffectListDragDrop.h"

#include "Panels/Effects/EffectListRow.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QPainter>

namespace Vistaloom {

namespace {

constexpr auto DragType = "application/x-vistaloom-effect-card";

// The line that shows where a drop goes, across the top or the bottom of a row.
class DropLine : public QWidget {
public:
    explicit DropLine(QWidget* row) : QWidget(row) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void ShowAt(bool below) {
        const QWidget* row = parentWidget();
        setGeometry(4, below ? row->height() - 3 : 0, row->width() - 8, 3);
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintBox(painter, rect().adjusted(0, 0, 0, -1), 1, Theme::Colors(*this).Accent);
    }
};

} // namespace

class EffectListDragDrop::RowTarget : public QObject, public IEffectDropTarget {
public:
    explicit RowTarget(EffectListRow& row) : QObject(&row), row(row), line(new DropLine(&row)) {}

    EffectListRow& Row() const { return row; }
    EffectDataPtr DropTargetEffect() const override { return row.Effect(); }
    bool ShouldInsertDropAfter(int y) const override { return y >= row.height() / 2; }
    void ShowDropPreview(bool below) override { line->ShowAt(below); }
    void HideDropPreview() override { line->hide(); }
    void SetDragOpacity(double opacity) override {
        if (opacity >= 1.0) {
            row.setGraphicsEffect(nullptr);
            return;
        }
        auto* faint = qobject_cast<QGraphicsOpacityEffect*>(row.graphicsEffect());
        if (!faint) {
            faint = new QGraphicsOpacityEffect(&row);
            row.setGraphicsEffect(faint);
        }
        faint->setOpacity(opacity);
    }

private:
    EffectListRow& row;
    DropLine* line;
};

EffectListDragDrop::EffectListDragDrop(std::function<std::shared_ptr<GroupedEffectData>(const IEffectData&)> owner,
                                       std::function<bool()> canDrag, QObject* parent)
    : QObject(parent), owner(std::move(owner)), canDrag(std::move(canDrag)) {
    connect(&manager, &EffectDragDropManager::ReorderEffectRequested, this,
            [this](const EffectDataPtr& effect, const std::shared_ptr<GroupedEffectData>& source,
                   const EffectDataPtr& target, const std::shared_ptr<GroupedEffectData>& targetGroup,
                   bool after) { dropped = Move{effect, source, target, targetGroup, after}; });
}

EffectListDragDrop::~EffectListDragDrop() {
    manager.HandleDropCompleted();
}

void EffectListDragDrop::Attach(EffectListRow& row) {
    auto* target = new RowTarget(row);
    row.setAcceptDrops(true);
    row.installEventFilter(this);
    targets[&row] = target;
    IEffectDropTarget* asTarget = target; // Only compared once the row goes.
    connect(target, &QObject::destroyed, this, [this, asTarget, key = static_cast<QObject*>(&row)] {
        targets.erase(key);
        manager.ForgetTarget(asTarget);
    });
}

EffectListDragDrop::RowTarget* EffectListDragDrop::TargetOf(QObject* row) const {
    const auto found = targets.find(row);
    return found != targets.end() ? found->second : nullptr;
}

bool EffectListDragDrop::eventFilter(QObject* watched, QEvent* event) {
    auto* row = qobject_cast<EffectListRow*>(watched);
    RowTarget* target = TargetOf(row);
    if (!target)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        pressAt = press->button() == Qt::LeftButton ? std::optional(press->pos()) : std::nullopt;
        return false;
    }
    case QEvent::MouseButtonRelease: pressAt.reset(); return false;
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (pressAt && (move->buttons() & Qt::LeftButton) &&
            (move->pos() - *pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            pressAt.reset();
            // Out of the row's own event: the drag runs a loop of its own.
            QMetaObject::invokeMethod(this, [this, row = QPointer(row)] { Drag(row); }, Qt::QueuedConnection);
            return true;
        }
        return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drag = static_cast<QDropEvent*>(event);
        // Only a drag of this list's own, while it runs.
        if (!drag->mimeData()->hasFormat(DragType) || !manager.IsDragging()) {
            drag->ignore();
            return true;
        }
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        const std::shared_ptr<GroupedEffectData> group = owner(*row->Effect());
        const int y = drag->position().toPoint().y();
        if (event->type() == QEvent::Drop)
            manager.HandleDrop(target, group, y);
        else
            manager.HandleDragOver(target, group, y);
        return true;
    }
    case QEvent::DragLeave: manager.HandleDragLeave(); return true;
    default: return false;
    }
}

void EffectListDragDrop::Drag(QPointer<EffectListRow> row) {
    RowTarget* target = TargetOf(row);
    if (isDragging || !target || (canDrag && !canDrag()))
        return;
    const std::shared_ptr<GroupedEffectData> group = owner(*row->Effect());
    if (!manager.HandleDragStarting(target, group))
        return;
    const QPointer self(this);
    isDragging = true;
    auto* drag = new QDrag(qApp); // The list may go before the drag has ended.
    auto data = std::make_unique<QMimeData>();
    data->setData(DragType, {});
    drag->setMimeData(data.release());
    drag->setPixmap(row->grab());
    drag->setHotSpot(row->mapFromGlobal(QCursor::pos()));
    drag->exec(Qt::MoveAction);
    if (!self)
        return;
    isDragging = false;
    manager.HandleDropCompleted();
    if (const auto move = std::exchange(dropped, {}))
        Q_EMIT ReorderEffectRequested(move->effect, move->source, move->target, move->targetGroup, move->after);
}

} // namespace Vistaloom
