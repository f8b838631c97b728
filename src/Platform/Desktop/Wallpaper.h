// The desktop's background and lock screen, through the Wallpaper portal.
#pragma once

#include "Platform/Task.h"

#include <filesystem>

namespace Vistaloom::Wallpaper {

enum class Target { Background, LockScreen };

/// Asks the portal each time: keep the answer.
Task<bool> IsSupported();

/// Tells whether the desktop took the picture, which it may first ask the user about. It may go on reading the file,
/// which should stay.
Task<bool> Set(std::filesystem::path image, Target target);

} // namespace Vistaloom::Wallpaper
