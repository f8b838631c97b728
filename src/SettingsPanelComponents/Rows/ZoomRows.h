// The rows that the zoom page shares with the zoom menu. They go into the group that the form has open.
#pragma once

namespace Vistaloom {

class SettingsForm;

void AddKeepZoomRows(SettingsForm& form);
void AddRememberZoomRows(SettingsForm& form);

} // namespace Vistaloom
