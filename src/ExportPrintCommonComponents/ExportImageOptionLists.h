// The lists of the encoding and advanced image options of an export: their entries, texts and order, and the parts of
// them that apply to a set of outputs. Each is built when asked for and never changes; what a profile stores is the
// value of an entry. Any thread.
#pragma once

#include "ExportEngine/Profiles/ExportProfile.h"
#include "Foundation/Option.h"
#include "Storage/CustomFile.h"

#include <set>

namespace Vistaloom {

using CustomPreserveMetadataOptionItem = Option<CustomPreserveMetadataOption>;
using CustomPngCompressionItem = Option<CustomPngCompression>;
using CustomTiffCompressionItem = Option<CustomTiffCompression>;
using CustomExportPixelFormatItem = Option<CustomExportPixelFormat>;
using CustomJpegSubsamplingModeItem = Option<CustomJpegSubsamplingMode>;
using CustomExportColorPaletteOptionItem = Option<CustomExportColorPaletteOption>;
/// "Custom" is followed by a dividing line, an entry without a name, before the built-in spaces.
using ExportEmbedColorProfileOptionItem = Option<ExportEmbedColorProfileOptionWithExtra>;
using ExportEmbedColorProfileMethodItem = Option<ExportEmbedColorProfileMethod>;
using ExportDpiOptionItem = Option<ExportDpiOption>;

namespace ExportImageOptionLists {

Options<CustomPreserveMetadataOption> PreserveMetadataOptions();
Options<CustomPngCompression> PngCompressionOptions();
/// The CCITT kinds and RLE only for a 1-bit pixel format, which alone they can compress.
Options<CustomTiffCompression> TiffCompressionOptions(bool isOneBitPixelFormat);

Options<CustomJpegSubsamplingMode> JpegSubsamplingModes();
Options<ExportEmbedColorProfileOptionWithExtra> EmbedColorProfileOptions();
Options<ExportEmbedColorProfileMethod> EmbedColorProfileMethods();
Options<CustomExportColorPaletteOption> OutputColorPaletteOptionsAll();
/// "Auto", then every pixel format under the export engine's name for it.
Options<CustomExportPixelFormat> ExportPixelFormatsAll();
Options<ExportDpiOption> ExportDpiOptions();

/// "Auto" and the pixel formats that the one output format takes. Without a common output format only "Auto".
Options<CustomExportPixelFormat> OfferedPixelFormats(std::optional<CustomExportImageFormat> commonOutputFormat);
/// "Keep existing" only for inputs that may have a palette, "Create new (global)" only for GIF outputs.
Options<CustomExportColorPaletteOption> OfferedColorPaletteOptions(bool inputsMayBeIndexed, bool outputsGif);

/// The type of each file, empty for a file without one: what the export engine's rules of formats take.
std::vector<QString> FileTypesOf(const CustomFileList& files);
/// Whether one of the output formats can do it.
bool AnyFormat(const std::set<CustomExportImageFormat>& formats, bool (*can)(std::optional<CustomExportImageFormat>));

} // namespace ExportImageOptionLists
} // namespace Vistaloom
