// Text cursors blink while the user works, and stand still once no key or button has been pressed for a while, as the
// desktop's own text boxes do: a window left with a text box in focus then draws nothing and wakes for nothing.
// Interface thread only.
#pragma once

namespace Vistaloom::Theme {

/// Once for the application, which owns what it installs.
void StopCursorBlinkingWhenIdle();

} // namespace Vistaloom::Theme
