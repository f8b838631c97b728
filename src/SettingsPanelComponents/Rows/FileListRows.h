// The rows that order and filter a window's files, for the settings panel and for menus. They go into the group that
// the form has open.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "Settings/Model/FileTypeFilter.h"
#include "Settings/Model/OrderOption.h"

namespace Vistaloom {

class SettingsForm;

Options<OrderOption> OrderOptions();
/// Whether the filter is offered only while videos are enabled.
bool IsAboutVideo(FileTypeFilterOption option);

void AddOrderRows(SettingsForm& form);
void AddFileTypeFilterRows(SettingsForm& form);

} // namespace Vistaloom
