// The flyout of how the files are shown: the view mode, their order and filter, and the look of the thumbnails. An edit
// holds in this window alone, until it is made the default. Interface thread.
#pragma once

#include "Commands/Menus/CommandButtons.h"
#include "MainFlyouts/MainFlyoutBase.h"

namespace Vistaloom {

class SettingsViewModel;

class ViewMenu : public MainFlyoutBase {
    Q_OBJECT

public:
    explicit ViewMenu(const WindowContext& context);

    QSize sizeHint() const override;

private:
    QWidget* MakeViewModes();
    QWidget* MakeFileList();
    QWidget* MakeThumbnails();
    void UpdateControls() override;

    CommandButtons commands;
    SettingsViewModel* viewModel;
};

} // namespace Vistaloom
