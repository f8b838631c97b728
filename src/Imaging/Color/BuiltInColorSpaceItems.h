// The built-in colour spaces and the rendering intents as people choose them, for the settings, the effects and
// whatever else renders.
#pragma once

#include "Foundation/Option.h"
#include "Imaging/Color/ColorOptions.h"

namespace Vistaloom {

/// In the order in which they are offered; XyzD50 is never offered.
Options<BuiltInColorSpaceSetting> GetBuiltInColorSpaceSettingItems(bool includeCmyk, bool includeHdrOnly);

/// Every intent in the order offered; `Auto` is called `autoName`, since what it means depends on who asks.
Options<CustomRenderingIntentOption> GetRenderingIntentItems(const QString& autoName);

} // namespace Vistaloom
