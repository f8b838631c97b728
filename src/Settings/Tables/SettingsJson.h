// Lets FromJson and ToJson handle the settings records. Reading starts from the defaults and does not repair.
#pragma once

#include "Platform/Json.h"

namespace Vistaloom {

struct AppSettings;
struct DateTimeFormatSettings;
struct SessionSettings;

VISTALOOM_DECLARE_JSON_CONVERTER(AppSettings);
VISTALOOM_DECLARE_JSON_CONVERTER(SessionSettings);
VISTALOOM_DECLARE_JSON_CONVERTER(DateTimeFormatSettings);

} // namespace Vistaloom
