// What the file commands do that the panels do too.
#pragma once

#include "MediaLayout/CustomFlipRotation.h"
#include "Storage/CustomFile.h"

namespace Vistaloom {

class CombinedWorkspace;

/// Mirrors the view that the window remembers for each file, then turns it clockwise by `degrees`; the shown file
/// turns at once. The files themselves stay as they are. Back at no flip and no turn, a file remembers nothing.
void FlipRotateFilesTemporary(CombinedWorkspace& workspace, const CustomFileList& files, CustomFlip flip,
                              double degrees);

} // namespace Vistaloom
