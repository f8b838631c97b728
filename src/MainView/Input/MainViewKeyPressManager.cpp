#include "MainView/Input/MainViewKeyPressManager.h"

#include "Commands/Command.h"
#include "CoreComponents/FocusKeyBlock.h"
#include "Settings/Model/SessionSettings.h"
#include "Settings/Shortcuts/AppKeyboardShortcutDefinitions.h"
#include "Settings/Shortcuts/CustomKeyboardShortcutKnownKeys.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QKeyEvent>
#include <QWindow>

namespace Vistaloom {

namespace {

using Modifier = CustomKeyboardShortcutModifier;

KeyCombination CombinationOf(const QKeyEvent& event) {
    const auto held = [&](Qt::KeyboardModifier key, Modifier modifier) {
        return event.modifiers().testFlag(key) ? modifier : Modifier::None;
    };
    return {ToVirtualKey(event), held(Qt::ControlModifier, Modifier::Control) |
                                     held(Qt::ShiftModifier, Modifier::Shift) | held(Qt::AltModifier, Modifier::Alt)};
}

CustomKeyType TypeOf(VirtualKey key) {
    const auto* known = CustomKeyboardShortcutKnownKeys::GetCustomKeyboardShortcutKnownKey(key);
    return known ? known->KeyType : CustomKeyType::Unknown;
}

bool IsDisabled(KeyCombination key, const SessionSettings& settings) {
    using enum CustomKeyType;
    const CustomKeyType type = TypeOf(key.KeyCode);
    return settings.DisableKeysAll ||
           (settings.DisableKeysControl && (type == Control || HasModifier(key.Modifiers, Modifier::Control))) ||
           (settings.DisableKeysShift && (type == Shift || HasModifier(key.Modifiers, Modifier::Shift))) ||
           (settings.DisableKeysAlt && (type == Alt || HasModifier(key.Modifiers, Modifier::Alt))) ||
           (settings.DisableKeysNavigation && type == Navigation) || (settings.DisableKeysDelete && type == Delete) ||
           (settings.DisableKeysFunction && type == Function) ||
           (settings.DisableKeysTyping && (type == Typing || type == Unknown));
}

/// The keys that a control keeps to itself once it has used them.
bool IsUnoverridable(KeyCombination key) {
    using enum VirtualKey;
    const VirtualKey code = key.KeyCode;
    return code == Escape || code == Space ||
           (HasModifier(key.Modifiers, Modifier::Control) && (code == C || code == P || code == X));
}

} // namespace

MainViewKeyPressManager::MainViewKeyPressManager(const WindowContext& context)
    : WindowInputListener(context.Workspace.Window()), context(context) {}

bool MainViewKeyPressManager::HandleInput(QWindow& handle, QEvent& event) {
    // A held key repeats its release too, but a run of zoom steps lasts until the real one.
    if (event.type() == QEvent::KeyRelease && !static_cast<QKeyEvent&>(event).isAutoRepeat())
        context.Workspace.Layout().Edit()->UninitializeScaleOnZoomStart();
    if (event.type() != QEvent::KeyPress)
        return false;

    const KeyCombination key = CombinationOf(static_cast<QKeyEvent&>(event));
    // The key may close the very thing that blocks it, or that has the keys.
    const bool wasBlocked = IsBlocked(key);
    const KeysHolder holder = WhoHasTheKeys();
    const QPointer self(this);
    static_cast<QObject&>(handle).event(&event);
    if (self)
        HandleKeyDown(key, event.isAccepted(), wasBlocked, holder);
    return true;
}

KeysHolder MainViewKeyPressManager::WhoHasTheKeys() const {
    // An editor that holds work stands over the window as a dialog does, whichever of its controls has the keys.
    if (context.Workspace.CurrentlyOpenDialog() || context.Workspace.UI().IsBlocked(UIFeature::WindowShortcuts))
        return KeysHolder::Card;
    const KeysHolder holder = FocusKeyBlock::WhoHasTheKeys(*context.Workspace.Window().window());
    // What takes the window's keys for itself, as the mask editor's picture or a panel that holds them for a box in
    // the middle of its save, is no viewer: a function key that it lets through is not aimed at the file.
    const bool isTaken = context.Workspace.UI().IsBlocked(UIFeature::CoreKeyPressEvents);
    return holder == KeysHolder::Viewer && isTaken ? KeysHolder::Control : holder;
}

bool MainViewKeyPressManager::IsBlocked(KeyCombination key) const {
    const WorkspaceUIManagerExtra& ui = context.Workspace.UI();
    if (TypeOf(key.KeyCode) == CustomKeyType::Function || HasModifier(key.Modifiers, Modifier::Alt))
        return ui.IsBlocked(UIFeature::CoreAltFunctionKeyPressEvents);
    return ui.IsBlocked(key.KeyCode == VirtualKey::Escape ? UIFeature::CoreEscapeKeyPressEvents
                                                          : UIFeature::CoreKeyPressEvents);
}

void MainViewKeyPressManager::HandleKeyDown(KeyCombination key, bool isHandled, bool wasBlocked,
                                            KeysHolder holderBefore) {
    const SessionSettings& settings = context.Workspace.Settings();
    WindowKeyDownPreviewEventArgs args{.KeyCode = key.KeyCode,
                                       .ControlModifier = HasModifier(key.Modifiers, Modifier::Control),
                                       .ShiftModifier = HasModifier(key.Modifiers, Modifier::Shift),
                                       .AltModifier = HasModifier(key.Modifiers, Modifier::Alt),
                                       .IsKeyDisabled = IsDisabled(key, settings),
                                       .IsKeyBlocked = wasBlocked || IsBlocked(key),
                                       .IsHandled = isHandled,
                                       .Holder = std::max(holderBefore, WhoHasTheKeys())};
    Q_EMIT context.Workspace.WindowKeyDownPreview(args);
    if (args.IsKeyDisabled || args.IsKeyBlocked || args.ShouldPreventDefault || (isHandled && IsUnoverridable(key)))
        return;
    // Escape that a control let through gives the keys back, and does no more: the next one is the window's.
    if (key == KeyCombination{VirtualKey::Escape, Modifier::None} &&
        FocusKeyBlock::GiveKeysToWindowAtEscape(*context.Workspace.Window().window()))
        return;

    for (const auto action : shortcuts.ResolveKeyboardShortcutActions(settings.KeyboardShortcutSettings, key)) {
        // A settings file may hold any number.
        const bool isKnown = AppKeyboardShortcutDefinitions::GetActionForDisplay(action);
        if (isKnown && GetCommand(action).ExecuteForKey(context, args.Holder) &&
            action == AppKeyboardShortcutAction::CloseOpenDialogAndStopProcessing)
            return;
    }
}

} // namespace Vistaloom
