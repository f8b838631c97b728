// The icons of the program's own file picker: the desktop's icon theme first, and where it has none the program's own
// icon for the same name, which the program's look hands in once it is installed. The picker lies below the look, so
// it knows the program's icons only through that. Interface thread only.
#pragma once

#include <QIcon>

#include <functional>

namespace Vistaloom {

/// The program's own icon for an icon name of the freedesktop naming scheme ("user-home", "folder",
/// "image-x-generic"); a null icon for a name it has none for.
using OwnIconSource = std::function<QIcon(const QString& name)>;
void SetOwnPickerIcons(OwnIconSource source);

/// The theme's icon of `name`, else of `fallbackName`, else the program's own of either, else the program's own of
/// `lastName`.
QIcon PickerIcon(const QString& name, const QString& fallbackName = {}, const QString& lastName = {});

} // namespace Vistaloom
