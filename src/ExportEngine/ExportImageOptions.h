// The flat option record of one export of one input to one output: format, geometry, encoder settings, metadata,
// frame or video time, pixel format, colour management, tone mapping and the effects to render. It refers to no
// window, file or setting; those are resolved when it is built. Shared by reference; the buffers and the effect data
// it holds are shared, never copied. Any thread, one at a time.
#pragma once

#include "Imaging/Encoders/ExportFormats.h"
#include "Imaging/Render/RenderingOptions.h"
#include "MediaLayout/CustomFlipRotation.h"
#include "Platform/Color.h"
#include "Platform/Geometry.h"
#include "Platform/TimeSpan.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <optional>

namespace Vistaloom {

struct CombinedExtraEffectData;

// The numbers of these enumerations are stored in export profiles and never change.

enum class ExportResizeScaleOption {
    Fit = 0,
    FillExcludeOverflow = 1,
    FillIncludeOverflow = 2,
    Stretch = 3,
    MinOfOneToOneFit = 4
};
/// The renderer's own modes. Auto, which export profiles never hold, is taken as HighQualityCubic.
using ExportInterpolationMode = CustomImageInterpolationMode;
using ExportOutputImageColorProfileOption = OutputImageColorProfileOption;
using ExportEmbedColorProfileOptionWithExtra = ColorSpaceChoice<ExportEmbedColorProfileOption>;
using ExportOutputImageColorProfileOptionWithExtra = OutputImageColorProfileOptionWithExtra;
enum class GifFrameCompositionOption { Composed = 0, Uncomposed = 1 };
enum class OutputFrameOption { Auto = 0, AllCombined = 1, AllSeparate = 2, First = 3, Current = 4, Specify = 5 };
enum class OutputVideoTimeOption { Start = 0, End = 1, Current = 2, Specify = 3 };
/// Only read from older export profiles.
enum class ExportColorProfileOption { Auto = 0, AlwaysPreserve = 1, Remove = 2, ConvertToSrgb = 3 };

/// Bytes that several records share. Compared by identity.
using SharedBytes = std::shared_ptr<const QByteArray>;

class ExportImageOptions {
public:
    bool ModifyMetadataOnly = false;
    CustomFlipRotation FlipRotation;
    std::optional<CustomExportImageFormat> ExportFormat;
    std::optional<Rect> ExportArea;
    std::optional<double> ExportAreaRatio;
    std::optional<double> OutputWidth;
    std::optional<double> OutputHeight;
    std::optional<double> OutputScale;
    ExportResizeScaleOption OutputDimensionsScaleOption = ExportResizeScaleOption::Fit;
    std::optional<bool> OutputDimensionsApplyToFrame;
    std::optional<ExportInterpolationMode> InterpolationMode;
    CustomPreserveMetadataOption PreserveMetadata = CustomPreserveMetadataOption::Common;
    std::optional<Color> BackgroundColor;
    std::optional<float> EncodingQuality;
    std::optional<CustomJpegSubsamplingMode> JpegSubsamplingMode;
    std::optional<CustomPngCompression> PngCompression;
    std::optional<CustomTiffCompression> TiffCompression;
    std::optional<bool> EmbedThumbnail;
    ExportEmbedColorProfileOptionWithExtra EmbedColorProfileOption{ExportEmbedColorProfileOption::Auto,
                                                                   BuiltInColorSpaceSetting::Srgb};
    ExportEmbedColorProfileMethod EmbedColorProfileMethod = ExportEmbedColorProfileMethod::Auto;
    SharedBytes CustomEmbeddingColorProfile;
    std::optional<std::uint32_t> FrameIndex;
    std::optional<TimeSpan> VideoTime;
    bool IsVideoTimeFromEnd = false;
    CustomExportPixelFormat ExportPixelFormat = CustomExportPixelFormat::Auto;
    bool PreferPixelFormatWithTransparency = false;
    bool AlwaysCorrectAutoPixelFormatForColorSpace = false;
    double DpiX = 0;
    double DpiY = 0;
    CustomExportColorPaletteOption OutputColorPalette = CustomExportColorPaletteOption::Auto;
    bool RawGifFrames = false;
    ExportComposableFrameDisposalMethod GifFrameDisposalMethod = ExportComposableFrameDisposalMethod::Auto;
    bool InputImageUseEmbeddedProfile = true;
    ImageFallbackColorSpaceWithExtra InputImageFallbackColorSpace{ImageFallbackColorSpace::DefaultForPixelFormat,
                                                                  BuiltInColorSpaceSetting::Srgb};
    SharedBytes CustomInputImageColorProfile;
    bool RequireEmbeddedProfileMatchesPixelFormat = true;
    ExportOutputImageColorProfileOptionWithExtra OutputImageColorProfileOption{OutputImageColorProfileOption::Auto,
                                                                               BuiltInColorSpaceSetting::Srgb};
    SharedBytes CustomOutputImageColorProfile;
    bool DisableInputColorTransform = false;
    bool DisableOutputColorTransform = false;
    ImageProcessingColorSpaceWithExtra ImageProcessingColorSpace{
        Vistaloom::ImageProcessingColorSpace::AutoImageOrLinearFromInput, BuiltInColorSpaceSetting::Srgb};
    SharedBytes ImageProcessingColorProfile;
    CustomRenderingIntentOption InputRenderingIntent = CustomRenderingIntentOption::Auto;
    CustomRenderingIntentOption OutputRenderingIntent = CustomRenderingIntentOption::Auto;
    Vistaloom::ImageProcessingBufferPrecision ImageProcessingBufferPrecision =
        Vistaloom::ImageProcessingBufferPrecision::AutoMax64Bit;
    bool BufferPrecisionAtLeastImagePrecision = true;
    AutoApplyHdrToneMappingOption AutoApplyHdrToneMapping = AutoApplyHdrToneMappingOption::Never;
    HdrToneMappingOption HdrToneMappingForInput = HdrToneMappingOption::None;
    HdrToneMappingOption HdrToneMappingForOutput = HdrToneMappingOption::None;
    std::optional<HdrToneMappingOption> HdrToneMappingForInputOverride;
    std::optional<HdrToneMappingOption> HdrToneMappingForOutputOverride;
    Vistaloom::HdrToneMappingPrecision HdrToneMappingPrecision = Vistaloom::HdrToneMappingPrecision::Approximate;
    std::shared_ptr<Vistaloom::CombinedExtraEffectData> CombinedExtraEffectData;
    /// Whichever display the effects that depend on one assume: the custom profile when given, else sRGB or scRGB.
    DisplayColorProfileOptionWithExtra DisplayColorProfileOption{Vistaloom::DisplayColorProfileOption::AutoSrgbOrScRgb,
                                                                 BuiltInColorSpaceSetting::Srgb};
    SharedBytes DisplayColorProfile;
    CustomDisplayMode DisplayMode = CustomDisplayMode::Sdr;
    std::optional<float> OverrideOutputMaxPcsLuminance;

    /// Every member copied; buffers and effect data shared with this record.
    std::shared_ptr<ExportImageOptions> Clone() const { return std::make_shared<ExportImageOptions>(*this); }
    /// All 57 members equal: floats by value, so NaN never is; buffers and effect data by identity.
    bool IsEqualTo(const ExportImageOptions* other) const { return other && *this == *other; }
    bool operator==(const ExportImageOptions&) const = default;
};

using ExportImageOptionsPtr = std::shared_ptr<ExportImageOptions>;

/// What building options from a profile gives.
struct ExportImageOptionsWithSizeInfo {
    ExportImageOptionsPtr ExportOptions;
    bool DimensionsApplyToFrame = true;
    std::optional<Size> OriginalImageSize;
    std::optional<Point> ImageDpi;
    /// Made at the first warning.
    std::optional<QStringList> Warnings;

    void AddWarning(const QString& warning) {
        if (!Warnings)
            Warnings.emplace();
        Warnings->append(warning);
    }
};

/// The colour-profile files of one job, each read once.
struct ExportImageOptionsCreationCache {
    QString CustomInputImageColorProfileFilePath;
    SharedBytes CustomInputImageColorProfile;
    QString CustomOutputImageColorProfileFilePath;
    SharedBytes CustomOutputImageColorProfile;
    QString ImageProcessingColorProfileFilePath;
    SharedBytes ImageProcessingColorProfile;
    QString CustomEmbeddingColorProfileFilePath;
    SharedBytes CustomEmbeddingColorProfile;
};

} // namespace Vistaloom
