#pragma once

#include "Commands/Command.h"

#include <QStringList>

namespace Vistaloom {

struct SessionSettings;

/// The keys that run a command, such as "Ctrl+C", the shortest first.
QStringList GetShortcutTexts(CommandId id, const SessionSettings& settings);

} // namespace Vistaloom
