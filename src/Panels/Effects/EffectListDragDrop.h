// Drag and drop of the rows of an effect list: a row is dragged by its body and dropped above or below another row,
// within a group or into another one. The drag carries a private type, so drags from elsewhere are refused; what is
// dragged lives in the drop manager. The move is made once the drag has returned: a drop inside the drag's own loop
// only records it. Interface thread.
#pragma once

#include "Panels/Effects/EffectDragDropManager.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <unordered_map>

class QWidget;

namespace Vistaloom {

class EffectListRow;

class EffectListDragDrop : public QObject {
    Q_OBJECT

public:
    /// `owner` gives the group that lists a row's effect now; `canDrag` whether a drag may start.
    EffectListDragDrop(std::function<std::shared_ptr<GroupedEffectData>(const IEffectData&)> owner,
                       std::function<bool()> canDrag, QObject* parent = nullptr);
    ~EffectListDragDrop() override;

    void Attach(EffectListRow& row);
    EffectDragDropManager& Manager() { return manager; }

Q_SIGNALS:
    /// A drop asks for this move; the receiver makes it.
    void ReorderEffectRequested(const Vistaloom::EffectDataPtr& effect,
                                const std::shared_ptr<Vistaloom::GroupedEffectData>& source,
                                const Vistaloom::EffectDataPtr& target,
                                const std::shared_ptr<Vistaloom::GroupedEffectData>& targetGroup, bool after);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RowTarget;
    RowTarget* TargetOf(QObject* row) const;
    void Drag(QPointer<EffectListRow> row);

    EffectDragDropManager manager;
    std::function<std::shared_ptr<GroupedEffectData>(const IEffectData&)> owner;
    std::function<bool()> canDrag;
    struct Move {
        EffectDataPtr effect;
        std::shared_ptr<GroupedEffectData> source;
        EffectDataPtr target;
        std::shared_ptr<GroupedEffectData> targetGroup;
        bool after;
    };
    std::unordered_map<const QObject*, RowTarget*> targets;
    std::optional<Move> dropped;
    std::optional<QPoint> pressAt;
    bool isDragging = false;
};

} // namespace Vistaloom
