// The saved effect groups as a part of the app's data. Their generated mask files go beside the export file, named
// after it.
#pragma once

namespace Vistaloom {

void AddSavedEffectsAppDataPart();

} // namespace Vistaloom
