// The built-in colour spaces as people choose them, for the settings, the effects and whatever else renders.
#pragma once

#include "Foundation/Option.h"
#include "Imaging/Color/ColorOptions.h"

namespace Vistaloom {

/// In the order in which they are offered; XyzD50 is never offered.
Options<BuiltInColorSpaceSetting> GetBuiltInColorSpaceSettingItems(bool includeCmyk, bool includeHdrOnly);

} // namespace Vistaloom
