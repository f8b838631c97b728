// The program's own icons for the names of the freedesktop icon naming scheme, which stand in where the desktop's icon
// theme has none: the file picker's places and kinds of file. Interface thread only.
#pragma once

#include <QIcon>

namespace Vistaloom {

/// A null icon for a name that the program has no icon for.
QIcon OwnIconNamed(const QString& name);

} // namespace Vistaloom
