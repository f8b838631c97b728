// What the option components need to know of a file as the window has it now. Interface thread.
#pragma once

#include "MediaLayout/CustomFlipRotation.h"

#include <optional>

namespace Vistaloom {

class CombinedWorkspace;
class CustomFile;

namespace OutputFileCurrentProperties {

/// The flip and rotation of the view for the file on screen, else the one remembered for the file; else the identity.
CustomFlipRotation FlipRotationOf(const CombinedWorkspace& workspace, const CustomFile& file);
/// The view's clip for the file on screen when it has one, else the one remembered for the file.
std::optional<Rect> VisibleAreaClipOf(const CombinedWorkspace& workspace, const CustomFile& file);
/// The same for a visible area chosen by its ratio.
std::optional<double> VisibleAreaRatioOf(const CombinedWorkspace& workspace, const CustomFile& file);

} // namespace OutputFileCurrentProperties
} // namespace Vistaloom
