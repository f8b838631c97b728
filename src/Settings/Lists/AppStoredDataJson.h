// Lets FromJson and ToJson handle the stored lists.
#pragma once

#include "Platform/Json.h"
#include "Settings/Lists/AppStoredData.h"

namespace Vistaloom {

VISTALOOM_DECLARE_JSON_CONVERTER(QuickAccessItem);
VISTALOOM_DECLARE_JSON_CONVERTER(AppStoredData);

} // namespace Vistaloom
