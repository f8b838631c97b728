// What an Auto pixel format comes to for an output format and an input of a kind, as docs/export.md lays it out.
#pragma once

#include "Imaging/Core/CustomPixelFormatInfo.h"
#include "Imaging/Encoders/ExportFormats.h"

namespace Vistaloom {

/// What Auto comes to for a format and an input of this kind (docs/export.md), and what a refused format becomes.
CustomExportPixelFormat ResolvePixelFormat(CustomExportImageFormat format, CustomExportPixelFormat wanted,
                                           const CustomPixelFormatInfo& input, bool preferTransparency);

} // namespace Vistaloom
