// Keeping the screen from blanking. Interface thread.
#pragma once

#include "Platform/CustomDeferral.h"

#include <QString>

namespace Vistaloom {

/// The display stays on while the result is held, on a desktop that offers that. It may show `reason` to the user.
CustomDeferral KeepDisplayOn(const QString& reason);

} // namespace Vistaloom
