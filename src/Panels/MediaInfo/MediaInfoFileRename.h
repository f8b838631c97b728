// Renaming the shown file from the media info panel. A new name never replaces another file. A change of letter case
// alone, on a file system that ignores case (as a memory card's does), finds the file itself under the new name: the
// name is then changed through a free temporary one. Any thread.
#pragma once

#include "Platform/StorageItem.h"

namespace Vistaloom::MediaInfoFileRename {

/// Why the name cannot be given to a file of that type, or empty when it can.
QString CheckNewName(const QString& newName, const QString& fileType);
/// Blocks. False when the file kept its name; no other file is touched.
bool Rename(StorageFile& file, const QString& newName);

} // namespace Vistaloom::MediaInfoFileRename
