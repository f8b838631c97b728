// Handing files, folders and links to other programs. Each tells whether the desktop took the request.
// Interface thread.
#pragma once

#include "Platform/Task.h"

#include <filesystem>

class QUrl;

namespace Vistaloom::Launcher {

/// Lets the user choose the program.
Task<bool> OpenWith(std::filesystem::path file);

/// Opens the folder in the file manager, with those of its items selected.
Task<bool> ShowInFolder(std::filesystem::path folder, std::vector<std::filesystem::path> selected = {});

bool OpenLink(const QUrl& link);

} // namespace Vistaloom::Launcher
