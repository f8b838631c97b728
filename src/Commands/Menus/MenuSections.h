// The parts that the tools menu and the context menus have in common. Each acts on the files of its menu.
#pragma once

#include "Commands/Menus/MenuEntry.h"

namespace Vistaloom::MenuSections {

MenuEntry Information();
MenuEntry ViewModes();
/// As the context menus offer it.
MenuEntry Delete();
MenuEntry Remove();
/// `cutFiles` replaces the menu's rule for cutting.
MenuEntry Clipboard(CommandFilesRule cutFiles = nullptr);
/// Export, rotate, effects and print.
MenuEntry EditingPanels(bool onlyOpening = false);
MenuEntry OpenWith();
MenuEntry NewWindow();
MenuEntry SetAs();
MenuEntry Selection();
MenuEntry Flags();
MenuEntry FlagFilter();
MenuEntry ToggleMainMenu();

} // namespace Vistaloom::MenuSections
