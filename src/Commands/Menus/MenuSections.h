// The parts that the tools menu and the context menus have in common. Each acts on the files of its menu.
#pragma once

#include "Commands/Menus/MenuEntry.h"

namespace Vistaloom::MenuSections {

/// How a menu differs in the groups of file commands that they all have.
struct FileGroupsOptions {
    /// The tools menu offers deleting only where the settings put it; a context menu always does, unless hidden.
    bool IsToolsMenu = false;
    /// In place of the menu's rule, for cutting.
    CommandFilesRule CutFiles = nullptr;
    /// Select all, none, invert and by flag, while thumbnails show.
    bool OffersSelecting = false;
};

/// From deleting to the flag filter, a group after each separator:
///     {MenuSections::Information(), MenuSections::FileGroups({.OffersSelecting = true}), Entry::Separator(), ...}
MenuEntry FileGroups(const FileGroupsOptions& options = {});

MenuEntry Information();
MenuEntry ViewModes();
/// As the context menus offer it, or as the tools menu does.
MenuEntry Delete(bool isToolsMenu = false);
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
