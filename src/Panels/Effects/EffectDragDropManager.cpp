/*
 * Runs one drag as stored state: a start keeps the card and its group, pointer moves and drops
 * both go through HandleDropDirect, and the end clears everything. JudgeEffectDrop decides from
 * the lists alone and changes nothing. Cards and dividers are held as raw pointers, so a destroyed
 * target has to be reported through ForgetTarget before the manager uses it again.
 */
#include "Panels/Effects/EffectDragDropManager.h"

#include "Storage/Effects/GroupedEffectManager.h"

#include <algorithm>

namespace Vistaloom {

EffectDropVerdict JudgeEffectDrop(const EffectDataPtr& dragged, const GroupedEffectData& source,
                                  const IEffectData* target, const GroupedEffectData& targetGroup, bool insertAfter) {
    if (!dragged || dragged.get() == target || (insertAfter && !target))
        return EffectDropVerdict::Refused;
    if (&source == &targetGroup) {
        const auto& list = source.EffectList();
        const auto positionOf = [&](const IEffectData* effect) {
            return std::find_if(list.begin(), list.end(), [&](const EffectDataPtr& e) { return e.get() == effect; });
        };
        const auto from = positionOf(dragged.get());
        if (from == list.end())
            return EffectDropVerdict::Refused;
        if (target) {
            const auto to = positionOf(target);
            if (to == list.end())
                return EffectDropVerdict::Refused;
            const auto n = from - list.begin();
            const auto m = to - list.begin();
            // The index the effect would have after being taken out and put back; taking it out
            // moves later entries down by one. In A, B, C, dragging A (n 0) before B (m 1) lands
            // at 0, so nothing changes, while dragging C (n 2) after A (m 0) lands at 1.
            const auto landing = n < m && !insertAfter ? m - 1 : n > m && insertAfter ? m + 1 : m;
            if (landing == n)
                return EffectDropVerdict::Refused;
        } else if (list.back() == dragged) {
            // No target means the end of the list, where the effect already is.
            return EffectDropVerdict::Refused;
        }
    }
    if (GroupedEffectHelper::WillCreateLoopIfAdded(&targetGroup, dynamic_cast<const GroupedEffectData*>(dragged.get())))
        return EffectDropVerdict::Refused;
    return EffectDropVerdict::Move;
}

bool EffectDragDropManager::HandleDragStarting(IEffectDropTarget* card, std::shared_ptr<GroupedEffectData> group) {
    if (dragging || !card || !group || !card->DropTargetEffect())
        return false;
    dragging = card;
    draggingGroup = std::move(group);
    return true;
}

void EffectDragDropManager::HandleDragOver(IEffectDropTarget* target,
                                           const std::shared_ptr<GroupedEffectData>& targetGroup, int y) {
    HandleDropDirect(target, targetGroup, y, true);
}

void EffectDragDropManager::HandleDrop(IEffectDropTarget* target, const std::shared_ptr<GroupedEffectData>& targetGroup,
                                       int y) {
    HandleDropDirect(target, targetGroup, y, false);
}

// Only the preview ends. The drag itself goes on, so the next target can show a preview again.
void EffectDragDropManager::HandleDragLeave() {
    if (dragging)
        EndReorderPreview();
}

void EffectDragDropManager::HandleDropCompleted() {
    // Comes before `dragging` is cleared, since the card's opacity is restored through it.
    EndReorderPreview();
    dragging = nullptr;
    draggingGroup.reset();
}

// Pointers to the leaving target are cleared before EndReorderPreview runs, so it makes no call on
// that target but still hides a preview shown elsewhere.
void EffectDragDropManager::ForgetTarget(IEffectDropTarget* target) {
    if (previewTarget == target)
        previewTarget = nullptr;
    if (dragging == target) {
        dragging = nullptr;
        draggingGroup.reset();
        EndReorderPreview();
    }
}

void EffectDragDropManager::EndReorderPreview() {
    if (dragging)
        dragging->SetDragOpacity(1.0);
    if (previewTarget) {
        previewTarget->HideDropPreview();
        previewTarget = nullptr;
    }
}

void EffectDragDropManager::HandleDropDirect(IEffectDropTarget* target,
                                             const std::shared_ptr<GroupedEffectData>& targetGroup, int y,
                                             bool preview) {
    if (!dragging || !draggingGroup || !target || !targetGroup)
        return;
    if (target == dragging) {
        EndReorderPreview();
        return;
    }
    const bool after = target->ShouldInsertDropAfter(y);
    const EffectDataPtr effect = dragging->DropTargetEffect();
    const EffectDataPtr targetEffect = target->DropTargetEffect();
    if (JudgeEffectDrop(effect, *draggingGroup, targetEffect.get(), *targetGroup, after) != EffectDropVerdict::Move) {
        Complete(preview);
        return;
    }
    // The same target keeps its preview, as only the side may have changed.
    if (target != previewTarget)
        EndReorderPreview();
    if (preview) {
        previewTarget = target;
        target->ShowDropPreview(after);
        dragging->SetDragOpacity(0.2);
        return;
    }
    // Complete releases `draggingGroup`, so the group is held here for the signal, which goes out
    // once no drag is stored.
    const auto source = draggingGroup;
    Complete(false);
    Q_EMIT ReorderEffectRequested(effect, source, targetEffect, targetGroup, after);
}

void EffectDragDropManager::Complete(bool preview) {
    EndReorderPreview();
    if (!preview) {
        dragging = nullptr;
        draggingGroup.reset();
    }
}

} // namespace Vistaloom
