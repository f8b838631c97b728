#pragma once

#include "Commands/Command.h"

#include <QStringList>

namespace Vistaloom {

struct SessionSettings;

/// The keys that run a command, such as "Ctrl+C": first a plain arrow key or the like, then the shortest.
QStringList GetShortcutTexts(CommandId id, const SessionSettings& settings);

} // namespace Vistaloom
