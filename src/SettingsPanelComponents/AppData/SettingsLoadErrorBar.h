// Shows itself while the settings file cannot be read, and so is not being saved. Interface thread.
#pragma once

#include "CoreDialogs/AppDataLoadErrorControl.h"
#include "Platform/Task.h"

namespace Vistaloom {

class IUIManager;

class SettingsLoadErrorBar : public AppDataLoadErrorControl {
    Q_OBJECT

public:
    SettingsLoadErrorBar(IUIManager& uiManager, QWidget& parent);

private:
    Task<> RetryLoad();
    Task<> ForceEnable();

    IUIManager& uiManager;
};

} // namespace Vistaloom
