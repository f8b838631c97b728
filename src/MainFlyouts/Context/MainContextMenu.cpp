/*
 * Describes the image's context menu in two layouts and hands both functions to
 * CommandContextMenu. RichLayout sets related commands side by side in lines and sections, while
 * PlainLayout is a list with submenus. Small helpers build the parts, and those that both layouts
 * need, such as Toggles, are written once. The conditions are functions of a CommandCall, so they
 * are judged by the call they are given and not by the state in which the layout was built.
 */
#include "MainFlyouts/Context/MainContextMenu.h"

#include "Commands/Menus/MenuSections.h"
#include "Commands/Rows/CommandConditions.h"
#include "MainFlyouts/Zoom/VisibleAreaRatioPicker.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/MediaLayoutState.h"

namespace Vistaloom {
namespace {

using namespace CommandConditions;
using enum MenuCommand;
using Action = AppKeyboardShortcutAction;
using Entry = MenuEntry;

// Navigation asks this for each of its four moves and once more for the row as a whole, so that
// the row and its moves agree.
bool CanStep(const CommandCall& call) {
    return HasOneFile(call) && IsNavigable(call);
}

/// The settings ride along with the moves, and the row goes when there is nowhere to move.
Entry Navigation() {
    const auto move = [](Action action) { return Entry(action).ShownWhen(CanStep); };
    return Entry::IconLine({Action::ToggleSettingsPanel, move(Action::FirstFile), move(Action::PreviousFile),
                            Entry(PlaySlideshow).ShownWhen(OffersPlay),
                            Entry(Action::PauseSlideshow).GreyedWhenUnavailable(false), move(Action::NextFile),
                            move(Action::LastFile)})
        .ShownWhen([](const CommandCall& call) {
            // One of the three is enough to keep the row. A running slideshow counts, so that the
            // row with its pause command stays even where there is nowhere to step. When all three
            // fail, the settings button goes too, although it has no condition of its own.
            return CanStep(call) || OffersPlay(call) || call.Workspace.IsPlayingSlideshow();
        });
}

Entry RatioPicker(const char* label, VisibleAreaOption option) {
    // The option is captured by value, because the function that makes the picker may be called
    // after this one has returned.
    return Entry::SubMenu("aspect-ratio"_icon, label, [option](const WindowContext& context) {
        return new VisibleAreaRatioPicker(context.Workspace, option);
    });
}

Entry Zoom() {
    // The line and the submenu each carry the condition, as the section has none of its own.
    return Entry::Section({
        Entry::Line(Entry::Caption("zoom-in"_icon, "Zoom"),
                    {ZoomToFit, ZoomToFill, ZoomOneToOne, Entry(ZoomMenu).Labeled("More")})
            .ShownWhen(HasOneFile),
        Entry::SubMenu("bounding-box"_icon, "Viewport and clip",
                       {QuickSelectViewport, QuickSelectClip, FineSelectViewport, FineSelectClip,
                        RatioPicker("Viewport ratio", VisibleAreaOption::ZoomedViewport),
                        RatioPicker("Clip ratio", VisibleAreaOption::Clip), Entry::Separator(), ResetVisibleArea,
                        ReleaseVisibleArea})
            .ShownWhen(HasOneFile),
    });
}

Entry Toggles() {
    // Both layouts end with these entries, so a change here shows in both.
    return Entry::Section({MenuSections::ToggleMainMenu(),
                           Entry(Action::ToggleMediaControls).Labeled("Show or hide controls"),
                           Entry(Action::ToggleCaptions).Labeled("Show caption").LabeledWhenOn("Hide caption")});
}

Entry AddFileToQuickAccess() {
    // Returned without a rule for when it is unavailable, so that each layout can add its own:
    // RichLayout takes it as it is, PlainLayout adds GreyedWhenUnavailable.
    return Entry(Action::AddCurrentFileToQuickAccessList).Labeled("Add file");
}

MenuLayout RichLayout() {
    return {CommandFiles::Current,
            {
                Navigation(),
                Entry::Separator(),
                MenuSections::Information(),
                Entry::Separator(),
                Zoom(),
                MenuSections::ViewModes(),
                MenuSections::FileGroups(),
                Entry::Line(Action::ToggleQuickAccessListPanel,
                            {AddFileToQuickAccess(), AddCurrentFolderToQuickAccessList}),
                Entry::Separator(),
                Toggles(),
            }};
}

// The moves and the slideshow commands stand here without the conditions that Navigation gives
// them. A condition added there does not reach this layout and has to be repeated.
MenuLayout PlainLayout() {
    return {
        CommandFiles::Current,
        {
            Action::NextFile,
            Action::PreviousFile,
            Action::PauseSlideshow,
            PlaySlideshow,
            Entry::Separator(),
            Entry(Action::ToggleMediaInfoPanel).OnlyOpening(),
            MenuSections::Delete(),
            Remove,
            Entry::Separator(),
            MenuSections::SetAs(),
            Entry(OpenWith).ShownWhen(ShowsTools),
            Entry(Action::Copy).ShownWhen(ShowsTools),
            Action::Paste,
            MenuSections::EditingPanels(true),
            Entry::Separator(),
            Entry::SubMenu("flag"_icon, "Flags",
                           {Flag, Unflag, Entry::Separator(), FilterToFlagged, FilterToUnflagged, Unfilter}),
            Entry::SubMenu("bookmark-star"_icon, "Quick access",
                           {AddFileToQuickAccess().GreyedWhenUnavailable(),
                            Entry(AddCurrentFolderToQuickAccessList).GreyedWhenUnavailable(),
                            Entry(Action::ToggleQuickAccessListPanel).Labeled("Show list").LabeledWhenOn("Hide list")}),
            Entry::Separator(),
            Toggles(),
        }};
}

} // namespace

MainContextMenu::MainContextMenu(const WindowContext& context) : CommandContextMenu(context, RichLayout, PlainLayout) {}

} // namespace Vistaloom
