// Which colour profile an export embeds, and what EXIF's ColorSpace tag says of it. docs/export.md lays it out.
#pragma once

#include "Imaging/Core/ColorDescription.h"
#include "Imaging/Encoders/ImageTranscoder.h"

namespace Vistaloom {

class ColorProfile;

/// Empty for none. Throws for bytes that are no profile, since such an output would mislead every reader.
QByteArray ProfileToEmbed(const CustomExportOptions& options, const ColorDescription& input,
                          const std::shared_ptr<const ColorProfile>& output, const CustomExportPixelFormatInfo& info);

/// 1 for sRGB and 0xFFFF for any other space, by the embedding method; nothing where the method writes no tag.
std::optional<int> ExifColorSpace(ExportEmbedColorProfileMethod method, const QByteArray& iccProfile);

} // namespace Vistaloom
