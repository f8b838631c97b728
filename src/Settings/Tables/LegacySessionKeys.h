// The keys that older settings files hold in place of today's session settings.
#pragma once

#include "Settings/Model/SessionSettings.h"
#include "Settings/Tables/TableBuilder.h"

namespace Vistaloom::Tables {

void AddLegacySessionKeys(Table<SessionSettings>& table);

/// The working space that an older "ImageProcessingColorSpace" number stands for; an unknown one is the first space.
ImageProcessingColorSpaceWithExtra LegacyToImageProcessingColorSpaceWithExtra(std::int64_t legacy);

/// Turns the old switches for Space and Escape into shortcuts, unless the file has a list of its own.
void ConvertLegacyShortcutKeys(SessionSettings& settings, const Json& object);

} // namespace Vistaloom::Tables
