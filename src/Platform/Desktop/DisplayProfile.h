// The colour profile that the desktop has assigned to a screen. Interface thread.
#pragma once

#include <QByteArray>

class QScreen;

namespace Vistaloom {

/// The ICC bytes of X11's _ICC_PROFILE property, unchecked. Empty where there is none, which means sRGB.
QByteArray ReadDisplayProfile(const QScreen* screen);

} // namespace Vistaloom
