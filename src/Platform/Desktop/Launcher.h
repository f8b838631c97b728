// Handing files, folders and links to other programs. Each tells whether the desktop took the request.
// Interface thread.
#pragma once

#include "Platform/Task.h"

#include <filesystem>

class QUrl;

namespace Vistaloom::Launcher {

enum class ChooserOutcome {
    Opened,
    /// The user closed the chooser.
    Declined,
    /// No portal answered, or it found no program or could not start the one chosen.
    Unavailable,
};

/// Lets the user choose the program in the desktop portal's own chooser.
Task<ChooserOutcome> OpenWithChooser(std::filesystem::path file);

/// Opens the folder in the file manager, with those of its items selected; without a file manager on the bus, in the
/// program that opens folders. False when there is neither.
Task<bool> ShowInFolder(std::filesystem::path folder, std::vector<std::filesystem::path> selected = {});

bool OpenLink(const QUrl& link);

} // namespace Vistaloom::Launcher
