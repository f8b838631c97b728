// Drag and drop of the cards of one effect tree: a card is dragged by the handle in its header and dropped above or
// below another card, into another group, or on the divider at the end of a list, empty or not. The drag carries a
// private type, so drags from elsewhere are refused; what is dragged lives in the drop manager. The move is made once
// the drag has returned: a drop inside the drag's own loop only records it. Interface thread.
#pragma once

#include "Panels/Effects/EffectDragDropManager.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace Vistaloom {

class EffectComponentBase;
class EffectListDivider;
class EffectListView;

class EffectListDragDrop : public QObject {
    Q_OBJECT

public:
    /// `canDrag` tells whether a drag may start now.
    explicit EffectListDragDrop(std::function<bool()> canDrag, QObject* parent = nullptr);
    ~EffectListDragDrop() override;

    /// The card's handle starts a drag, and the card takes drops beside it, in the group of its list.
    void AttachCard(EffectComponentBase& card);
    /// The end of `list`.
    void AttachDivider(EffectListDivider& divider, EffectListView& list);
    EffectDragDropManager& Manager() { return manager; }
    /// After the drag's loop: ends it, and asks for the move that a drop recorded.
    void EndDrag();
    bool IsDragging() const { return isDragging; }

Q_SIGNALS:
    /// A drop asks for this move; the receiver makes it.
    void ReorderEffectRequested(const Vistaloom::EffectDataPtr& effect,
                                const std::shared_ptr<Vistaloom::GroupedEffectData>& source,
                                const Vistaloom::EffectDataPtr& target,
                                const std::shared_ptr<Vistaloom::GroupedEffectData>& targetGroup, bool after);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Target {
        IEffectDropTarget* DropTarget;
        std::function<std::shared_ptr<GroupedEffectData>()> Group;
    };
    void Watch(QWidget& widget, Target target);
    void Drag(QPointer<EffectComponentBase> card);

    EffectDragDropManager manager;
    std::function<bool()> canDrag;
    struct Move {
        EffectDataPtr effect;
        std::shared_ptr<GroupedEffectData> source;
        EffectDataPtr target;
        std::shared_ptr<GroupedEffectData> targetGroup;
        bool after;
    };
    std::unordered_map<const QObject*, Target> targets;
    std::unordered_map<const QObject*, QPointer<EffectComponentBase>> handles;
    std::optional<Move> dropped;
    std::optional<QPoint> pressAt;
    bool isDragging = false;
};

} // namespace Vistaloom
