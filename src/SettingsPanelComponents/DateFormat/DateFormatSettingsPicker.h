// A date and time format on one line: an example, and a button that opens the full editor. Interface thread.
#pragma once

#include "Platform/CustomDeferral.h"

#include <QWidget>

namespace Vistaloom {

class CustomFlyout;
class DateTimeFormatSettingsViewModel;
class IUIManager;

class DateFormatSettingsPicker : public QWidget {
public:
    DateFormatSettingsPicker(DateTimeFormatSettingsViewModel& viewModel, IUIManager& uiManager,
                             QWidget* parent = nullptr);

private:
    void ShowEditor(QWidget& target);

    DateTimeFormatSettingsViewModel& viewModel;
    IUIManager& uiManager;
    CustomFlyout* flyout = nullptr; // Made when it is first asked for.
    CustomDeferral keyBlock;
};

} // namespace Vistaloom
