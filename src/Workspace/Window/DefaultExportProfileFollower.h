// Keeps the window's default export profile, which the settings hold by name, in step with the stored profiles: a
// renamed profile takes the setting along, and a list without it clears it. Interface thread.
#pragma once

namespace Vistaloom {

class CombinedWorkspace;

/// For as long as the hub lives.
void FollowDefaultExportProfile(CombinedWorkspace& hub);

} // namespace Vistaloom
