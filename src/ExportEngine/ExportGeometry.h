// The geometry of one exported frame: its size once turned, the area to export, the scale and the crop in output
// pixels. Pure functions in 32-bit floats: the sums are done in doubles and every step is stored back as a float.
// Rounding is half to even. Options that are not finite count as absent.
#pragma once

#include "ExportEngine/ExportImageOptions.h"

namespace Vistaloom {

namespace ExportImageCoreHelper {

/// The size after the options' flip and rotation; unchanged without options.
Size GetRotatedImageSize(Size originalImageSize, const ExportImageOptions* options);
/// In pixels of the turned image, cut to it. An area wholly outside it is present and empty, (0, 0, 0, 0): an
/// export has nothing to write, and fails.
std::optional<Rect> GetExportArea(Size rotatedSize, const ExportImageOptions* options);

} // namespace ExportImageCoreHelper

namespace ExportImageHelper {

/// The horizontal and vertical scale factors. `correctForRounding` makes the whole image scale to whole pixels, and
/// to at least one each way.
Size GetScale(Size rotatedSize, const ExportImageOptions* options, bool correctForRounding);
/// In pixels of the turned and scaled image; none when the whole of it is exported.
std::optional<Rect> GetCropRect(Size rotatedSize, const ExportImageOptions* options);

} // namespace ExportImageHelper
} // namespace Vistaloom
