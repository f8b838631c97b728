// The export profile that the export panel starts with, and the pattern that names exported files by default: each
// shown by name, with a link that clears it. The profile's row offers the stored profiles by name. Interface thread.
#pragma once

#include "Platform/Task.h"

#include <QWidget>

class QPushButton;

namespace Vistaloom {

class CustomFlyout;
class FlyoutMenu;
class Label;
class SettingsViewModel;

class DefaultExportProfileRow : public QWidget {
    Q_OBJECT

public:
    explicit DefaultExportProfileRow(SettingsViewModel& viewModel, QWidget* parent = nullptr);

    void SetName(const QString& name);
    /// Loads the store, and lists its profiles in its order, or says that there are none.
    Task<> ShowChooser();

private:
    SettingsViewModel& viewModel;
    Label* nameLabel;
    QPushButton* chooseButton;
    FlyoutMenu* menu;
    CustomFlyout* flyout;
};

/// Gives the tools page its rows for the default export profile and the default rename pattern.
void RegisterDefaultExportProfileRows();

} // namespace Vistaloom
