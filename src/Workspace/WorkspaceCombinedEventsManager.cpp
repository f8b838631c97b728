/*
 * Merges view updates while deferrals are held and emits them once.
 */
#include "Workspace/WorkspaceCombinedEventsManager.h"

#include <utility>

namespace Vistaloom {

void WorkspaceCombinedEventsManager::InvokeViewUpdated(ViewUpdates updates) {
    pending |= updates;
    if (deferrals.IsDeferred() || pending.IsEmpty())
        return;
    // Emptied before emitting, so that a listener's own update starts afresh.
    const ViewUpdates merged = std::exchange(pending, {});
    Q_EMIT PreviewViewUpdated(merged);
    Q_EMIT ViewUpdated(merged);
}

} // namespace Vistaloom
