/*
 * Describes the grid's right-click menu in two layouts, a rich and a plain one, and leaves
 * building and showing them to CommandContextMenu. Both act on the selected files, and both take
 * shared groups of entries from MenuSections. Conditions are attached to entries as functions that
 * receive the call, so they read the session at that time and not when the layout is made.
 */
#include "ImageGridComponent/ImageGridContextMenu.h"

#include "Commands/Menus/MenuSections.h"
#include "Commands/Rows/CommandConditions.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {

namespace {

using namespace CommandConditions;
using enum MenuCommand;
using Action = AppKeyboardShortcutAction;
using Entry = MenuEntry;

/// It is about the current file, so it does not show beside a selection of others.
Entry AddFolderToQuickAccess() {
    // With A current, the entry shows for an empty selection or for A alone, but not for B alone
    // or for A and B together. Each call returns a new entry, so the greying that PlainLayout adds
    // does not reach RichLayout.
    return Entry(AddCurrentFolderToQuickAccessList).ShownWhen([](const CommandCall& call) {
        const PhotoSession& session = call.Workspace.Session();
        return session.SelectedFiles().empty() || session.SelectedFiles() == CustomFileList{session.CurrentFile()};
    });
}

// A bare command or action converts to an entry by itself. Wrap it in Entry only to add a label, a
// condition or another trait.
MenuLayout RichLayout() {
    return {CommandFiles::Selection,
            {
                Action::PauseSlideshow,
                Entry::Separator(),
                MenuSections::Information(),
                MenuSections::ViewModes(),
                MenuSections::FileGroups({.OffersSelecting = true}),
                Entry::Separator(),
                Entry::Line(Action::ToggleQuickAccessListPanel,
                            {AddSelectedFilesToQuickAccessList, AddFolderToQuickAccess()}),
                Action::ToggleSettingsPanel,
                MenuSections::ToggleMainMenu(),
            }};
}

// Unlike the rich layout, this one spells out its commands under their own labels and gathers
// selecting, flagging and filtering in a submenu.
MenuLayout PlainLayout() {
    return {
        CommandFiles::Selection,
        {
            Entry(Action::ToggleMediaInfoPanel).OnlyOpening(),
            MenuSections::Delete(),
            Entry(Remove).Labeled("Remove from session", "Remove files from session"),
            Entry::Separator(),
            MenuSections::SetAs(),
            Entry(OpenWith).ShownWhen(ShowsTools),
            Entry(Action::Copy).Labeled("Copy to clipboard", "Copy files to clipboard").ShownWhen(ShowsTools),
            Entry(Action::Paste).ShownWhen(HasAtMostOneSelected),
            MenuSections::EditingPanels(true),
            Entry::Separator(),
            Entry::SubMenu("check2-square"_icon, "Select",
                           {SelectAll, SelectNone, SelectInvert, SelectFlagged, SelectUnflagged, Entry::Separator(),
                            Flag, Unflag, Entry::Separator(), FilterToFlagged, FilterToUnflagged, Unfilter}),
            Entry::SubMenu("bookmark-star"_icon, "Quick access",
                           {Entry(AddSelectedFilesToQuickAccessList)
                                .Labeled("Add selected file", "Add selected files")
                                .GreyedWhenUnavailable(),
                            AddFolderToQuickAccess().GreyedWhenUnavailable(),
                            Entry(Action::ToggleQuickAccessListPanel).Labeled("Show list").LabeledWhenOn("Hide list")}),
            Entry::Separator(),
            MenuSections::ToggleMainMenu(),
        }};
}

} // namespace

// The layout functions themselves are handed over, not finished layouts, so they must not depend
// on the state of one menu object.
ImageGridContextMenu::ImageGridContextMenu(const WindowContext& context)
    : CommandContextMenu(context, RichLayout, PlainLayout) {}

} // namespace Vistaloom
