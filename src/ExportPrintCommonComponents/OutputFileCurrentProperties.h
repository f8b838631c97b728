// What the crop needs to know of a file's visible area as the window has it now; its flip and rotation come from
// the export jobs' helper. Interface thread.
#pragma once

#include "Platform/Geometry.h"

#include <optional>

namespace Vistaloom {

class CombinedWorkspace;
class CustomFile;

namespace OutputFileCurrentProperties {

/// The view's clip for the file on screen when it has one, else the one remembered for the file.
std::optional<Rect> VisibleAreaClipOf(const CombinedWorkspace& workspace, const CustomFile& file);
/// The same for a visible area chosen by its ratio.
std::optional<double> VisibleAreaRatioOf(const CombinedWorkspace& workspace, const CustomFile& file);

} // namespace OutputFileCurrentProperties
} // namespace Vistaloom
