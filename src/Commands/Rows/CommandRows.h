// The rows of the command table, by subject.
#pragma once

#include "Commands/Command.h"

namespace Vistaloom {

/// The clipboard, deleting, flags and rotation.
std::vector<Command> FileCommands();
/// Zoom, pan and the view modes.
std::vector<Command> ViewCommands();
/// Stepping, the slideshow and playback.
std::vector<Command> NavigationCommands();
/// The window, its panels and its dialogs.
std::vector<Command> WindowCommands();

} // namespace Vistaloom
