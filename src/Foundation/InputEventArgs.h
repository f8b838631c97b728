// What a window tells its components about key presses.
#pragma once

#include "Platform/VirtualKey.h"

namespace Vistaloom {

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
    /// A listener sets this to keep the key's shortcut from running.
    bool ShouldPreventDefault = false;
};

} // namespace Vistaloom
