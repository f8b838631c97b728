// Decodes an image, renders each frame asked for at its output size with RenderImage, and writes it with the writer
// of the output format, a strip at a time. Flip, rotation, scale and crop are one transform, the crop its area, so the
// cost follows the output. Blocks; any thread. Throws MediaLoadError, or the token's exception once cancelled.
#pragma once

#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Core/ImageFrame.h"
#include "Imaging/Encoders/AutoPixelFormat.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "Platform/Geometry.h"

#include <vector>

namespace Vistaloom {

struct CustomExportFrameOptions {
    /// The mirror and the rotation about the origin, applied to the upright frame.
    Matrix3x2 FlipRotation;
    /// After the turn, along the output's axes.
    Size Scale{1, 1};
    /// In pixels of the turned and scaled frame; (0, 0, 0, 0) is the whole of it.
    Rect CropRect;
    /// The EXIF code that the output's orientation tag takes; 0 leaves it out.
    int MetadataOrientation = 0;
};

struct CustomExportOptions {
    /// Keeps the pixels and the file as they are, and writes MetadataOrientation of the first frame; with
    /// EmbedThumbnail, a JPEG is given a thumbnail of its pixels as they are stored.
    bool ModifyMetadataOnly = false;
    /// None is the input's format.
    std::optional<CustomExportImageFormat> OutputFormat;
    /// The first frame to export; the others follow it.
    std::uint32_t FrameIndex = 0;
    std::vector<CustomExportFrameOptions> FrameOptions{1};
    CustomPreserveMetadataOption PreserveMetadata = CustomPreserveMetadataOption::Common;

    /// From 0 to 1; none takes the input's own for a JPEG, else the default.
    std::optional<float> Quality;
    CustomJpegSubsamplingMode JpegSubsampling = CustomJpegSubsamplingMode::Default;
    CustomPngCompression PngCompression = CustomPngCompression::Automatic;
    CustomTiffCompression TiffCompression = CustomTiffCompression::Automatic;
    ColorSpaceChoice<ExportEmbedColorProfileOption> EmbedColorProfileOption;
    ExportEmbedColorProfileMethod EmbedColorProfileMethod = ExportEmbedColorProfileMethod::Auto;
    QByteArray CustomEmbeddingColorProfile;
    bool EmbedThumbnail = false;
    /// Lies under transparent pixels and around a turned picture; none leaves them transparent, or white where the
    /// output has no alpha.
    std::optional<Color> BackgroundColor;
    CustomExportPixelFormat PixelFormat = CustomExportPixelFormat::Auto;
    bool PreferPixelFormatWithTransparency = false;
    /// 0 keeps the input's.
    double DpiX = 0;
    double DpiY = 0;
    CustomExportColorPaletteOption Palette = CustomExportColorPaletteOption::Auto;
    ExportComposableFrameDisposalMethod Disposal = ExportComposableFrameDisposalMethod::Auto;
    /// A GIF's frames as stored, not composed on the canvas.
    bool RawGifFrames = false;

    /// Colour, tone mapping and effects. Its target, precision and background are the transcoder's to set.
    ImageCanvasProcessingOptions Rendering;
};

enum class CustomTranscodeResult { Success = 0, MetadataRotationError = 1 };

CustomTranscodeResult TranscodeImageWithOptions(const MediaInput& input, const CustomExportOptions& options,
                                                EncoderOutput& output, const CancellationToken& cancellation = {});

/// The same for a frame that is decoded already, such as a still of a video. It has no metadata.
void TranscodeFrameWithOptions(ImageFramePtr frame, const CustomExportOptions& options, EncoderOutput& output,
                               const CancellationToken& cancellation = {});

} // namespace Vistaloom
