/*
 * Composes the groups of entries that several menus share, and returns each as a single entry.
 * Nothing is looked up while a group is built: conditions are stored as functions and read the
 * files or the settings when they are called with a `CommandCall`. `FileGroups` strings the
 * smaller groups together, with its options deciding the few differences.
 */
#include "Commands/Menus/MenuSections.h"

#include "Commands/Rows/CommandConditions.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom::MenuSections {
namespace {

using namespace CommandConditions;
using Action = AppKeyboardShortcutAction;
using Call = const CommandCall&;
using Entry = MenuEntry;

bool HasMixedFlags(Call call) {
    // Looks for two neighbours that differ, which is enough: if no neighbours differ, all files
    // are alike. Flagged, flagged, unflagged is mixed at the second pair; no file or a single one
    // is not mixed.
    return std::ranges::adjacent_find(call.Files, std::not_equal_to(), &CustomFile::IsFlagged) != call.Files.end();
}

Entry Button(Entry entry, const char* label) {
    // The explicit false makes an unavailable button of a line disappear, where it would otherwise
    // be greyed.
    return entry.Labeled(label).GreyedWhenUnavailable(false);
}

} // namespace

Entry Information() {
    return Entry::Line(Action::ToggleMediaInfoPanel, {Button(Action::ToggleImageInspectorPanel, "Inspect")});
}

Entry ViewModes() {
    using enum MenuCommand;
    return Entry::Line(Entry::Caption("grid"_icon, "View"),
                       {Entry(SingleImageView).AsIcon(), Entry(GridView).AsIcon(), Entry(SidebarView).AsIcon(),
                        Entry(BottomBarView).AsIcon()});
}

Entry Delete(bool isToolsMenu) {
    // The lambda keeps just the menu's kind and reads the option on each call, so a changed
    // setting needs no new layout. `ShowInToolsMenu` passes in both kinds of menu; an option other
    // than the two named here and `Hide` passes in context menus alone.
    return Entry(Action::Delete).ShownWhen([isToolsMenu](Call call) {
        using enum DeleteButtonOption;
        const DeleteButtonOption option = call.Workspace.Settings().DeleteButtonOption;
        return isToolsMenu ? option == ShowInToolsMenu || option == ShowInToolsMenuAndMainMenu : option != Hide;
    });
}

Entry Remove() {
    return Entry::Line(MenuCommand::Remove, {MenuCommand::ClearSession});
}

Entry Clipboard(CommandFilesRule cutFiles) {
    // A null `cutFiles` equals the default of `Files`, so cutting then follows the menu's rule
    // like its neighbours.
    return Entry::Line(Entry(Action::Copy).Labeled("Copy"),
                       {Entry(Action::Cut).Labeled("Cut").On(cutFiles), Action::Paste, MenuCommand::Duplicate});
}

Entry EditingPanels(bool onlyOpening) {
    MenuEntries entries;
    for (const Entry entry : {Action::ToggleExportPanel, Action::ToggleRotationPanel, Action::ToggleEffectsPanel,
                              Action::TogglePrintSetupPanel})
        entries.push_back(onlyOpening ? entry.OnlyOpening() : entry);
    return Entry::Section(std::move(entries));
}

Entry OpenWith() {
    return Entry::Line(MenuCommand::OpenWith, {MenuCommand::ShowInFolder});
}

Entry NewWindow() {
    return Entry::Line(MenuCommand::NewWindow,
                       {MenuCommand::NewWindowWithoutNeighbors, MenuCommand::NewWindowWithNeighbors});
}

Entry SetAs() {
    return Entry::SubMenu("image"_icon, "Set as", {MenuCommand::SetAsWallpaper, MenuCommand::SetAsLockScreen});
}

Entry Selection() {
    using enum MenuCommand;
    // The condition is on each line because `CommandMenu` keeps no container for a section.
    return Entry::Section({
        Entry::Line(Entry::Caption("check2-square"_icon, "Select"),
                    {Button(SelectAll, "All"), Button(SelectNone, "None"), Button(SelectInvert, "Invert")})
            .ShownWhen(ShowsThumbnails),
        Entry::Line(Entry::Caption({}, "Select only"),
                    {Button(SelectFlagged, "Flagged"), Button(SelectUnflagged, "Unflagged")})
            .ShownWhen(ShowsThumbnails),
    });
}

Entry Flags() {
    // The two conditions are opposites, so one of the two forms passes at a time. Files that agree
    // get a single row, which reads "Unflag" when all are flagged; mixed files get a line with
    // both commands, since one toggle could not say which way it goes.
    return Entry::Section({
        Entry(Action::ToggleFlag).Labeled("Flag").LabeledWhenOn("Unflag").ShownWhen(std::not_fn(HasMixedFlags)),
        Entry::Line(MenuCommand::Flag, {MenuCommand::Unflag}).ShownWhen(HasMixedFlags),
    });
}

Entry FlagFilter() {
    using enum MenuCommand;
    return Entry::Section({
        Entry::Line(Entry::Caption("funnel"_icon, "Show only"),
                    {Button(FilterToFlagged, "Flagged"), Button(FilterToUnflagged, "Unflagged")}),
        Unfilter,
    });
}

Entry FileGroups(const FileGroupsOptions& options) {
    // The leading separator divides this from whatever the caller puts before it. A group may
    // vanish as a whole, as separators without a shown entry on both sides do not show.
    MenuEntries entries{
        Entry::Separator(),
        Delete(options.IsToolsMenu),
        Remove(),
        Entry::Separator(),
        Clipboard(options.CutFiles),
        Entry::Separator(),
        EditingPanels(),
        Entry::Separator(),
        OpenWith(),
        NewWindow(),
        SetAs(),
        Entry::Separator(),
    };
    // Comes after the last separator, so selecting, flags and the filter form one group.
    if (options.OffersSelecting)
        entries.push_back(Selection());
    entries.insert(entries.end(), {Flags(), FlagFilter()});
    return Entry::Section(std::move(entries));
}

Entry ToggleMainMenu() {
    return Entry(Action::ToggleMainMenu).Labeled("Show menu").LabeledWhenOn("Hide menu");
}

} // namespace Vistaloom::MenuSections
