// Explains the launch options, and shows those that this window was opened with. Interface thread.
#pragma once

#include "PanelCommonComponents/PanelBase.h"

namespace Vistaloom {

class CombinedWorkspace;
struct WindowContext;

class ScriptingHelpPanel : public PanelBase {
    Q_OBJECT

public:
    explicit ScriptingHelpPanel(const WindowContext& context);

protected:
    void OnOpened() override { UpdateCurrentLaunchOptions(); }

private:
    void UpdateCurrentLaunchOptions();

    CombinedWorkspace& workspace;
    Label* noCurrentLaunchOptionsText;
    Label* currentLaunchOptionsText;
};

} // namespace Vistaloom
