// Vistaloom's own icon, in its colours. Interface thread only.
#pragma once

class QIcon;

namespace Vistaloom {

/// Drawn anew at each call, in the sizes that window managers show.
QIcon CreateProgramIcon();

} // namespace Vistaloom
