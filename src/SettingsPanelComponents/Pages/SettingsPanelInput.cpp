/*
 * Builds the page for swiping, mouse and keyboard in two steps, pointer groups first and keyboard
 * groups after. Most rows bind straight to session settings, and rows that make sense only with
 * another setting are tied to it by a condition. The keyboard shortcuts are the exception: they
 * are edited in a dialog opened from here, and resetting them goes through a question first.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelInput.h"

#include "Commands/FeatureRegistry.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "SettingsPanelComponents/Rows/ScreenLengthRows.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {

using S = SessionSettings;

SettingsPanelInput::SettingsPanelInput(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    AddPointerGroups();
    AddKeyboardGroups();
}

void SettingsPanelInput::AddPointerGroups() {
    Group(SettingsGroup::EnableSwipeToChangePhoto, "Swiping")
        .Check(&S::EnableSwipeToChangePhoto, "Swipe sideways to change the picture")
        .Under(&S::EnableSwipeToChangePhoto)
        .Check(&S::ReverseSwipeDirection, "Reverse the direction");

    // The chain ends on Under so that the width row, added next by a helper, also depends on the
    // edge click being enabled.
    Group(SettingsGroup::EnableEdgeClick, "Clicking the edges")
        .Check(&S::EnableEdgeClick, "Click the left or right edge to change the picture")
        .Under(&S::EnableEdgeClick);
    // Width and unit are separate settings edited by one row. The minimum of 0 rules out a
    // negative width.
    AddScreenLengthRow(*this, &S::EdgeClickWidth, &S::EdgeClickSizeUnits,
                       {.Label = "Width of the edges", .Min = 0, .Pattern = "0.###"});

    using Horizontal = HorizontalWheelBehavior;
    // The closing condition belongs to the interval, which matters only when scrolling changes the
    // image. With Pan or None the choice stays and the interval goes.
    Group(SettingsGroup::HorizontalWheelBehavior, "Scrolling sideways", {.HelpTip = "SettingsHorizontalWheel"})
        .Choice(&S::HorizontalWheelBehavior, {{Horizontal::ChangeImage, "Change image"},
                                              {Horizontal::Pan, "Pan (Shift for vertical)"},
                                              {Horizontal::None, "None"}})
        .Number(&S::MinHorizontalWheelInterval, {.Label = "Least time between changes", .Unit = "seconds"})
        .ShownWhen([](const S& s) { return s.HorizontalWheelBehavior == Horizontal::ChangeImage; });

    using Vertical = VerticalWheelBehavior;
    // This and the sideways enum share value names such as ChangeImage and None, so both are
    // reached through aliases. The check for reversing carries no condition and stays visible with
    // Zoom as well.
    Group(SettingsGroup::VerticalWheelBehavior, "Mouse wheel")
        .Choice(&S::VerticalWheelBehavior, {{Vertical::Zoom, "Zoom"},
                                            {Vertical::ChangeImage, "Change image"},
                                            {Vertical::Pan, "Pan (Shift for horizontal)"},
                                            {Vertical::None, "None"}})
        .Check(&S::ReverseVerticalWheelToChangePhoto, "Reverse the direction when changing the image");

    Group(SettingsGroup::EnableRightClickDragZoom, "Right button")
        .Check(&S::EnableRightClickDragZoom, "Drag with the right button to zoom");

    using enum DoubleClickBehavior;
    Group(SettingsGroup::DoubleClickBehavior, "Double-click")
        .Choice(&S::DoubleClickBehavior, {{None, "None"},
                                          {ToggleZoomOneToOne, "Toggle zoom 1:1"},
                                          {ToggleThumbnailView, "Toggle thumbnail view"},
                                          {ToggleCaption, "Toggle caption (if captions are enabled)"}});
}

void SettingsPanelInput::AddKeyboardGroups() {
    // Replaces the usual reset with one that asks first, and offers no way to make the shortcuts a
    // default.
    Group(SettingsGroup::KeyboardShortcuts, "Keyboard shortcuts",
          {.HasMakeDefault = false, .Reset = [this] { ResetKeyboardShortcuts(); }})
        .Button("Edit shortcuts…", [this] {
            // Keeps the panels open behind the dialog, so this page does not disappear while
            // shortcuts are edited.
            Workspace().UI().OpenViewDialog(ViewDialogType::KeyboardShortcutsEditDialog, {.HidePanels = false});
        });
    // The link joins the shortcuts group, which is still the latest one. It must stay ahead of the
    // next Group call, or it would move to the keys to ignore.
    if (ViewModel().Features().Has(PanelType::KeyboardShortcutsPanel))
        Link("View all shortcuts", [this] { Workspace().UI().TogglePanel(PanelType::KeyboardShortcutsPanel); });

    // The checks after When apply only while "All keys" is off. Ticking it writes just its own
    // setting, so the separate choices are still there when it is cleared again.
    Group(SettingsGroup::DisableKeys, "Keys to ignore", {.HelpTip = "SettingsDisableKeys"})
        .Check(&S::DisableKeysAll, "All keys")
        .When([](const S& s) { return !s.DisableKeysAll; })
        .Check(&S::DisableKeysTyping, "Letters, digits and other typing keys")
        .Check(&S::DisableKeysNavigation, "Arrows and other navigation keys")
        .Check(&S::DisableKeysDelete, "Delete")
        .Check(&S::DisableKeysControl, "Shortcuts with Ctrl")
        .Check(&S::DisableKeysShift, "Shortcuts with Shift")
        .Check(&S::DisableKeysAlt, "Shortcuts with Alt")
        .Check(&S::DisableKeysFunction, "Function keys");
}

// A coroutine, because the answer arrives later. The button's handler starts it without waiting,
// and the reset runs only after a yes; any other answer leaves the shortcuts as they are.
Task<> SettingsPanelInput::ResetKeyboardShortcuts() {
    if (co_await ConfirmLoss(&Workspace(), "Warning",
                             "Are you sure you want to reset the keyboard shortcut settings to the factory defaults?"))
        ViewModel().Reset(SettingsGroup::KeyboardShortcuts);
}

} // namespace Vistaloom
