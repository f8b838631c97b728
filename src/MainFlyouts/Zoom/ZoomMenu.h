// The flyout of a window's zoom, alignment and visible area, and of what it keeps of them from file to file.
// Interface thread.
#pragma once

#include "Commands/Menus/CommandButtons.h"
#include "CoreComponents/OptionComboBox.h"
#include "MainFlyouts/MainFlyoutBase.h"
#include "MediaLayout/LayoutOptions.h"

namespace Vistaloom {

class SettingsViewModel;
class VisibleAreaControls;
class ZoomLevelControls;

class ZoomMenu : public MainFlyoutBase {
    Q_OBJECT

public:
    explicit ZoomMenu(const WindowContext& context);

    QSize sizeHint() const override;

private:
    QLayout* MakeZoomButtons();
    QWidget* MakeSettings();
    void UpdateControls() override;

    CommandButtons commands;
    SettingsViewModel* viewModel;
    ZoomLevelControls* level;
    OptionComboBox<std::optional<ImageAlignOption>>* alignment;
    VisibleAreaControls* visibleArea;
};

} // namespace Vistaloom
