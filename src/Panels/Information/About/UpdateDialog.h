// Says which version is installed, and how a newer one is had: the program never updates itself. Interface thread.
#pragma once

#include "CoreDialogs/DialogBase.h"

namespace Vistaloom {

/// How the program came to this computer.
inline constexpr auto ChannelDisplayText = "Manual install";

class UpdateDialog : public DialogBase {
    Q_OBJECT

public:
    explicit UpdateDialog(IUIManager* uiManager);
};

Task<> ShowUpdateDialog(IUIManager* uiManager);

} // namespace Vistaloom
