// The reordering of a card tree by drag and drop. One manager serves a tree: the root list and every nested list. It
// remembers what is dragged (no data travels with the drag), shows a drop preview on the target under the pointer,
// and asks for the move on a valid drop; the list that owns the manager makes it. The same rule decides preview and
// drop. Interface thread.
#pragma once

#include "Imaging/Effects/GroupedEffectData.h"

#include <QObject>

namespace Vistaloom {

/// A card, or the divider at the end of a list, that takes drops.
class IEffectDropTarget {
public:
    virtual ~IEffectDropTarget() = default;
    /// The target's effect; null for the end of a list.
    virtual EffectDataPtr DropTargetEffect() const = 0;
    /// Whether a drop with the pointer at `y` (in the target's coordinates) goes after the target.
    virtual bool ShouldInsertDropAfter(int y) const = 0;
    virtual void ShowDropPreview(bool below) = 0;
    virtual void HideDropPreview() = 0;
    /// Drawn faint while it is dragged over a place it can go.
    virtual void SetDragOpacity(double opacity) = 0;
};

/// What a drop of `dragged`, from `source`, beside `target` in `targetGroup` would do.
enum class EffectDropVerdict {
    /// It moves the effect.
    Move,
    /// It changes nothing, or would put a group inside itself: no preview, and a drop ends the drag.
    Refused,
};
EffectDropVerdict JudgeEffectDrop(const EffectDataPtr& dragged, const GroupedEffectData& source,
                                  const IEffectData* target, const GroupedEffectData& targetGroup, bool insertAfter);

class EffectDragDropManager : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// False, and nothing starts, while another drag runs or when something is missing.
    bool HandleDragStarting(IEffectDropTarget* card, std::shared_ptr<GroupedEffectData> group);
    /// The pointer at `y` over `target`, a card or divider of the list of `targetGroup`.
    void HandleDragOver(IEffectDropTarget* target, const std::shared_ptr<GroupedEffectData>& targetGroup, int y);
    void HandleDrop(IEffectDropTarget* target, const std::shared_ptr<GroupedEffectData>& targetGroup, int y);
    void HandleDragLeave();
    /// The drag ended, dropped or not; also when the list goes or takes another manager.
    void HandleDropCompleted();
    void ForgetTarget(IEffectDropTarget* target);

    bool IsDragging() const { return dragging != nullptr; }
    IEffectDropTarget* PreviewTarget() const { return previewTarget; }
    void EndReorderPreview();

Q_SIGNALS:
    void ReorderEffectRequested(const Vistaloom::EffectDataPtr& effect,
                                const std::shared_ptr<Vistaloom::GroupedEffectData>& source,
                                const Vistaloom::EffectDataPtr& target,
                                const std::shared_ptr<Vistaloom::GroupedEffectData>& targetGroup, bool after);

private:
    void HandleDropDirect(IEffectDropTarget* target, const std::shared_ptr<GroupedEffectData>& targetGroup, int y,
                          bool preview);
    void Complete(bool preview);

    IEffectDropTarget* dragging = nullptr;
    std::shared_ptr<GroupedEffectData> draggingGroup;
    IEffectDropTarget* previewTarget = nullptr;
};

} // namespace Vistaloom
