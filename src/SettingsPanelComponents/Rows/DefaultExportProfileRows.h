// The export profile that the export panel starts with, and the pattern that names exported files by default: each
// shown by name, with a link that clears it. The profile is chosen from the stored profiles, the pattern edited in the
// rename dialog. Interface thread.
#pragma once

#include "SettingsPanelComponents/Rows/NameChooserRow.h"

namespace Vistaloom {

class SettingsViewModel;

/// Loads the store, and lists its named profiles in its order, or says that there are none.
class DefaultExportProfileRow : public NameChooserRow {
    Q_OBJECT

public:
    explicit DefaultExportProfileRow(SettingsViewModel& viewModel, QWidget* parent = nullptr);
};

/// The label of the default rename pattern, and a button that edits the pattern in the rename dialog.
class DefaultRenamePatternRow : public QWidget {
    Q_OBJECT

public:
    explicit DefaultRenamePatternRow(SettingsViewModel& viewModel, QWidget* parent = nullptr);

    void SetLabel(const QString& text);
    /// Starts from the stored pattern, and stores what the user confirms.
    Task<> ShowDialog();

private:
    SettingsViewModel& viewModel;
    Label* label;
};

/// Gives the tools page its rows for the default export profile and the default rename pattern.
void RegisterDefaultExportProfileRows();

} // namespace Vistaloom
