// The rows of the command table, by subject.
#pragma once

#include "Commands/Command.h"

namespace Vistaloom {

/// The clipboard, deleting, flags and rotation.
std::vector<Command> FileCommands();
/// Removing and duplicating files, and handing them to other windows and programs.
std::vector<Command> ToolCommands();
/// Selecting, and filtering by flags.
std::vector<Command> SelectionCommands();
/// The zoom levels, visible areas and view modes that menus choose from.
std::vector<Command> LayoutCommands();
/// Zoom, pan and the view modes.
std::vector<Command> ViewCommands();
/// Stepping, the slideshow and playback.
std::vector<Command> NavigationCommands();
/// The window, its panels and its dialogs.
std::vector<Command> WindowCommands();

} // namespace Vistaloom
