// Lets FromJson and ToJson handle the "StoredFileTokens" of a store's file.
#pragma once

#include "Platform/Json.h"
#include "Settings/Files/StoredFileTokenManager.h"

namespace Vistaloom {

VISTALOOM_DECLARE_JSON_CONVERTER(StoredFileToken);

} // namespace Vistaloom
