// The export profiles and the default rename pattern as a part of the app's data.
#pragma once

namespace Vistaloom {

void AddExportProfilesAppDataPart();

} // namespace Vistaloom
