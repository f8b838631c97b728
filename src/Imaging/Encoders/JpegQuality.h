// The quality at which a JPEG was written, as libjpeg's scale of its standard tables, so that an export that only
// turns a photo does not lose more of it than its first encoding did.
#pragma once

#include "Imaging/Codecs/MediaInput.h"

#include <optional>

namespace Vistaloom {

/// From 0 to 1; nothing when the file has no 8-bit luminance table before its first scan.
std::optional<float> EstimateJpegQuality(const MediaInput& input);

} // namespace Vistaloom
