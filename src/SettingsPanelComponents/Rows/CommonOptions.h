// The lists of choices that several pages and menus offer.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "MediaLayout/LayoutOptions.h"
#include "Settings/Model/ImageInfoOption.h"

namespace Vistaloom {

Options<ImageAlignOption> ImageAlignOptions();
/// Without "Custom".
Options<InitialImageZoomOption> InitialZoomOptions();
Options<ImageInfoOption> ImageInfoOptions();
Options<ImageInfoFolderOption> ImageInfoFolderOptions();

} // namespace Vistaloom
