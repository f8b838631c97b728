// What the desktop reports about the screen that the window is on; it follows the window to another screen.
// Interface thread.
#pragma once

#include "CoreDialogs/DialogBase.h"

namespace Vistaloom {

class CombinedWorkspace;

class CurrentDisplayInfoDialog : public DialogBase {
    Q_OBJECT

public:
    explicit CurrentDisplayInfoDialog(CombinedWorkspace& workspace);
};

} // namespace Vistaloom
