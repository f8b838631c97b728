// The one list of what a window can show besides its picture.
#pragma once

#include "Commands/FeatureRegistry.h"

namespace Vistaloom {

FeatureRegistry CreateFeatureRegistry();

} // namespace Vistaloom
