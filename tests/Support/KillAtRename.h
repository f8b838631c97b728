// A kill at the one moment in which a commit's new file has a name of its own and is not yet in its target's place.
#pragma once

namespace Vistaloom::Testing {

/// From now on the process is killed, by SIGSYS, at its first rename, whichever call asks for it. For the child of a
/// death test.
void KillAtNextRename();

} // namespace Vistaloom::Testing
