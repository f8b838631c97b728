// Says which part of the image a window shows, and has the controls that choose that part and remember its ratio.
// Interface thread.
#pragma once

#include "Commands/Menus/CommandButtons.h"

#include <QWidget>

namespace Vistaloom {

class CustomFlyout;
class Label;
class SettingsViewModel;

class VisibleAreaControls : public QWidget {
    Q_OBJECT

public:
    VisibleAreaControls(const WindowContext& context, SettingsViewModel& viewModel);

    void Update();

private:
    QLayout* MakeButtons();
    void ShowRatioPicker(QWidget& button);
    void SetAsInitialViewport(bool makeDefault);

    CombinedWorkspace& workspace;
    SettingsViewModel& viewModel;
    CommandButtons commands;
    CustomFlyout* ratioFlyout = nullptr;
    Label* visibleArea;
    Label* kind;
    Label* viewportOrClip;
    QAbstractButton* viewportRadio;
    QAbstractButton* clipRadio;
    QAbstractButton* setAsInitial;
    QAbstractButton* setAsDefault;
};

} // namespace Vistaloom
