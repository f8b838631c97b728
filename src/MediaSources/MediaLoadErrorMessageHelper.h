// A medium's failure to load, in a sentence or two for the user.
#pragma once

#include "MediaSources/CustomMediaLoadResult.h"

namespace Vistaloom::MediaLoadErrorMessageHelper {

/// Empty when there was no error.
QString GetSimpleErrorMessage(const CustomMediaSourceLoadInfo& loadInfo);

} // namespace Vistaloom::MediaLoadErrorMessageHelper
