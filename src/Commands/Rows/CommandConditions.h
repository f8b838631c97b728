// Conditions that several commands and menus share. Interface thread.
#pragma once

#include "Commands/Command.h"

namespace Vistaloom::CommandConditions {

/// The user has not switched off the commands that change or hand on files.
bool ShowsTools(const CommandCall& call);
bool HasOneFile(const CommandCall& call);
bool HasAtMostOneSelected(const CommandCall& call);
bool ShowsThumbnails(const CommandCall& call);
/// There is a current file, and others to go to.
bool IsNavigable(const CommandCall& call);
/// A row of controls has a play button, if only a greyed one.
bool OffersPlay(const CommandCall& call);

} // namespace Vistaloom::CommandConditions
