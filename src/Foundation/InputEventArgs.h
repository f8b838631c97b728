// What a window tells its components about key presses.
#pragma once

#include "Platform/VirtualKey.h"

namespace Vistaloom {

/// Who has a window's keys, as its shortcuts see it. In this order, each holds more of the keys than the one before.
enum class KeysHolder {
    /// The picture, the grid, or a panel's bare surface: the keys are aimed at the file on screen and the list.
    Viewer,
    /// A control of a panel, a bar or an overlay: a key that it lets through is not aimed at a file.
    Control,
    /// A dialog, a flyout or a menu, which stands over the window: nothing behind it is what the keys are aimed at.
    Card,
};

/// Passed to listeners before the window handles a key press itself.
struct WindowKeyDownPreviewEventArgs {
    const VirtualKey KeyCode = VirtualKey::None;
    const bool ControlModifier = false;
    const bool ShiftModifier = false;
    const bool AltModifier = false;
    /// This class of keys is switched off for the window.
    const bool IsKeyDisabled = false;
    /// All key presses are blocked at the moment.
    const bool IsKeyBlocked = false;
    /// A control has already used the key.
    const bool IsHandled = false;
    /// Who had the keys as the key came, or has them once it has been used, whichever holds more.
    const KeysHolder Holder = KeysHolder::Viewer;
    /// A listener sets this to keep the key's shortcut from running.
    bool ShouldPreventDefault = false;
};

} // namespace Vistaloom
