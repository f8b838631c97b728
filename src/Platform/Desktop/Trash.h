// The freedesktop.org trash, from which any file manager can restore a file.
#pragma once

#include <filesystem>

namespace Vistaloom {

/// Moves the item, or a symbolic link itself, into the trash of its own file system. When that is not possible it
/// throws FileError and the item stays: nothing is ever deleted outright. Blocks.
void MoveToTrash(const std::filesystem::path& item);

} // namespace Vistaloom
