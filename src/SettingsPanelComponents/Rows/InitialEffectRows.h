// The saved effect that every image starts with: its name, a link that clears it, and a button that offers the
// groups of the library by name. Interface thread.
#pragma once

#include "Platform/Task.h"

#include <QWidget>

class QPushButton;

namespace Vistaloom {

class CustomFlyout;
class FlyoutMenu;
class Label;
class SettingsForm;
class SettingsViewModel;

class InitialEffectRow : public QWidget {
    Q_OBJECT

public:
    explicit InitialEffectRow(SettingsViewModel& viewModel, QWidget* parent = nullptr);

    void SetName(const QString& name);
    /// Reads the library again, and lists its groups in its order, or says that there are none.
    Task<> ShowChooser();

private:
    SettingsViewModel& viewModel;
    Label* nameLabel;
    QPushButton* chooseButton;
    FlyoutMenu* menu;
    CustomFlyout* flyout;
};

/// Gives the effects page its rows for the initial effect.
void RegisterInitialEffectRows();

} // namespace Vistaloom
