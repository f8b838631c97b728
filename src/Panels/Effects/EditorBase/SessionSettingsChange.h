// A window's settings with one change for this window only: the copy is marked as overriding the group exactly when
// the group then differs from the saved defaults.
#pragma once

#include "Settings/Model/SessionSettings.h"

#include <functional>

namespace Vistaloom {

SessionSettings SessionSettingsChange(const SessionSettings& current, const SessionSettings* saved, SettingsGroup group,
                                      const std::function<void(SessionSettings&)>& change);

} // namespace Vistaloom
