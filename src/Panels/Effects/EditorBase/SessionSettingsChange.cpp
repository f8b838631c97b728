/*
 * Runs the change on a copy and compares afterwards, so undoing an override clears its mark;
 * without saved defaults the mark stays as the change left it.
 */
#include "Panels/Effects/EditorBase/SessionSettingsChange.h"

namespace Vistaloom {

SessionSettings SessionSettingsChange(const SessionSettings& current, const SessionSettings* saved, SettingsGroup group,
                                      const std::function<void(SessionSettings&)>& change) {
    SessionSettings changed = current;
    change(changed);
    if (saved)
        changed.SetHasChanged(group, changed.DifferingGroups(*saved).Contains(group));
    return changed;
}

} // namespace Vistaloom
