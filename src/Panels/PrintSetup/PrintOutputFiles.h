// What the files to print are, as their loaded properties or their types tell: whether any has several frames or is
// a video, and whether the print has more than one image. Interface thread.
#pragma once

#include "Storage/CustomFile.h"

namespace Vistaloom::PrintOutputFiles {

/// A file whose properties are not loaded counts when its type can hold several frames.
bool AreAnyFilesMultiFrame(const CustomFileList& files);
bool AreAnyFilesVideos(const CustomFileList& files);
/// Whether a background can show under the printed file: through its transparency, or around or under what the
/// rotation and the effects make of it.
bool CanAddBackgroundColor(const CustomFile& file, bool includeRotation, bool includeEffects);
/// More than one file, or frames printed separately from a file that has several; `force` makes it so.
bool HasMultipleOutputs(const CustomFileList& files, bool framesSeparately, bool force);

} // namespace Vistaloom::PrintOutputFiles
