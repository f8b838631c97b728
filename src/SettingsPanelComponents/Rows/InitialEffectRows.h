// The saved effect that every image starts with: its name, a link that clears it, and a button that offers the
// groups of the library by name. Interface thread.
#pragma once

#include "SettingsPanelComponents/Rows/NameChooserRow.h"

namespace Vistaloom {

class SettingsViewModel;

/// Reads the library again, and lists its named groups in its order, or says that there are none.
class InitialEffectRow : public NameChooserRow {
    Q_OBJECT

public:
    explicit InitialEffectRow(SettingsViewModel& viewModel, QWidget* parent = nullptr);
};

/// Gives the effects page its rows for the initial effect.
void RegisterInitialEffectRows();

} // namespace Vistaloom
