#include "ExportEngine/ExportImageHelper.h"

#include "ExportEngine/ExportGeometry.h"
#include "Imaging/Codecs/VideoStill.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Effects/EffectSnapshot.h"
#include "Imaging/Effects/Loading/CombinedExtraEffectAssetLoader.h"
#include "Imaging/Encoders/ImageTranscoder.h"
#include "MediaLayout/MediaPropertiesHelper.h"
#include "Platform/FileCommit.h"
#include "Platform/Pool.h"
#include "Storage/Thumbnails/MakeThumbnail.h"

#include <cmath>

namespace Vistaloom {
namespace {

using enum CustomExportImageFormat;

constexpr int systemThumbnailSize = 1600;

/// Reading the input's structure failed: the thumbnail may stand in.
struct UndecodableInput {};

std::string Lower(const QString& extension) {
    return extension.toLower().toStdString();
}

std::string ExtensionOf(const std::filesystem::path& file) {
    return Lower(QString::fromStdString(file.extension().string()));
}

ColorProfilePtr ProfileOf(const SharedBytes& bytes) {
    return bytes && !bytes->isEmpty() ? ColorProfile::LoadFromBuffer(*bytes) : nullptr;
}

std::optional<float> FiniteQuality(std::optional<float> quality) {
    return quality && std::isfinite(*quality) && *quality >= 0 && *quality <= 1 ? quality : std::nullopt;
}

/// What the record says of colour, tone mapping and effects, in the renderer's terms.
ImageCanvasProcessingOptions RenderingOf(const ExportImageOptions& options,
                                         std::shared_ptr<const EffectSnapshot> effects) {
    ImageCanvasProcessingOptions rendering;
    const ExportInterpolationMode mode = options.InterpolationMode.value_or(ExportInterpolationMode::HighQualityCubic);
    rendering.InterpolationMode =
        mode == ExportInterpolationMode::Auto ? ExportInterpolationMode::HighQualityCubic : mode;
    rendering.InputImageUseEmbeddedProfile = options.InputImageUseEmbeddedProfile;
    rendering.InputImageFallbackColorSpace = options.InputImageFallbackColorSpace;
    rendering.CustomInputImageColorProfile = ProfileOf(options.CustomInputImageColorProfile);
    rendering.RequireEmbeddedProfileMatchesPixelFormat = options.RequireEmbeddedProfileMatchesPixelFormat;
    rendering.ImageProcessingColorSpace = options.ImageProcessingColorSpace;
    rendering.CustomImageProcessingColorProfile = ProfileOf(options.ImageProcessingColorProfile);
    rendering.DisableInputColorTransform = options.DisableInputColorTransform;
    rendering.DisableOutputColorTransform = options.DisableOutputColorTransform;
    rendering.InputRenderingIntent = options.InputRenderingIntent;
    rendering.OutputRenderingIntent = options.OutputRenderingIntent;
    rendering.ImageProcessingBufferPrecision = options.ImageProcessingBufferPrecision;
    rendering.BufferPrecisionAtLeastImagePrecision = options.BufferPrecisionAtLeastImagePrecision;
    rendering.AutoApplyHdrToneMapping = options.AutoApplyHdrToneMapping;
    rendering.HdrToneMappingForInput = options.HdrToneMappingForInput;
    rendering.HdrToneMappingForOutput = options.HdrToneMappingForOutput;
    rendering.HdrToneMappingForInputOverride = options.HdrToneMappingForInputOverride;
    rendering.HdrToneMappingForOutputOverride = options.HdrToneMappingForOutputOverride;
    rendering.HdrToneMappingPrecision = options.HdrToneMappingPrecision;
    rendering.DisplayColorProfileOption = options.DisplayColorProfileOption;
    rendering.DisplayColorProfile = ProfileOf(options.DisplayColorProfile);
    rendering.DisplayMode = options.DisplayMode;
    rendering.OutputImageColorProfileOption = options.OutputImageColorProfileOption;
    rendering.CustomOutputImageColorProfile = ProfileOf(options.CustomOutputImageColorProfile);
    if (options.OverrideOutputMaxPcsLuminance && std::isfinite(*options.OverrideOutputMaxPcsLuminance))
        rendering.OverrideOutputMaxPcsLuminance = options.OverrideOutputMaxPcsLuminance;
    rendering.Effects = std::move(effects);
    return rendering;
}

/// A private copy of the effects, with their assets, for the pool.
std::shared_ptr<const EffectSnapshot> EffectsOf(std::shared_ptr<CombinedExtraEffectData> effects,
                                                const CancellationToken& cancellation) {
    if (!effects)
        return nullptr;
    CombinedExtraEffectAssetLoader loader;
    loader.LoadAssets(*effects, {}, nullptr, cancellation);
    return EffectSnapshot::Take(effects.get(), loader.Assets());
}

/// Whether the output may be the input's bytes with a new orientation tag.
bool MayModifyInPlace(const ExportImageOptions& options, std::optional<CustomExportImageFormat> computed, bool matches,
                      bool mayHaveFrames) {
    const bool embedsAsInput =
        options.EmbedColorProfileOption.Option == ExportEmbedColorProfileOption::MatchInputExactly ||
        (options.EmbedColorProfileOption.Option == ExportEmbedColorProfileOption::Auto &&
         options.EmbedColorProfileMethod == ExportEmbedColorProfileMethod::Auto);
    const bool framesFit =
        !options.FrameIndex ||
        (*options.FrameIndex == 0 && (!mayHaveFrames || (computed && computed != Gif && computed != Tiff)));
    return computed && computed != Heic && options.ModifyMetadataOnly && matches &&
           options.PreserveMetadata == CustomPreserveMetadataOption::All && embedsAsInput && framesFit;
}

struct Formats {
    std::optional<CustomExportImageFormat> Computed;
    bool Matches = false;
    bool MayHaveFrames = true;
};

Formats FormatsOf(const ExportImageOptions& options, const std::string& extension) {
    const std::optional<CustomExportImageFormat> input =
        ExportImageFormatHelper::GetExportImageFormat(QString::fromStdString(extension));
    const CanonicalFileExtension* type = FileTypeHelper::GetCanonicalFileExtension(extension);
    return {options.ExportFormat ? options.ExportFormat : input, !options.ExportFormat || options.ExportFormat == input,
            !type || type->CanHaveMultipleFrames};
}

/// Fills the frames of the component's options from the input's structure.
CustomExportOptions ComponentOptions(const ExportImageOptions& options, const Formats& formats, Decoder& decoder,
                                     const CancellationToken& cancellation) {
    CustomExportOptions component;
    const bool rawGifFrames = !options.FrameIndex && formats.Computed == Gif ? false : options.RawGifFrames;
    const bool outputHasFrames = !formats.Computed || formats.Computed == Gif || formats.Computed == Tiff;
    ImageInfo info;
    try {
        info = decoder.Info(cancellation);
    } catch (const MediaLoadError&) {
        throw UndecodableInput();
    }
    const std::uint32_t frameCount = std::max<std::uint32_t>(info.FrameCount, 1);
    std::uint32_t start = 0, count = formats.Matches || outputHasFrames ? frameCount : 1;
    if (options.FrameIndex) {
        start = *options.FrameIndex < frameCount ? *options.FrameIndex : 0;
        count = 1;
    }
    const bool canRotateViaMetadata =
        options.ExportFormat ? ExportImageFormatHelper::CanRotateExportFormatViaMetadata(options.ExportFormat) : false;
    component.FrameIndex = start;
    component.FrameOptions.clear();
    for (std::uint32_t index = start; index < start + count && index < frameCount; ++index) {
        FrameHeader header;
        try {
            header = decoder.Header(index, !rawGifFrames, cancellation);
        } catch (const MediaLoadError&) {
            throw UndecodableInput();
        }
        QSize frameSize = header.Size;
        if (!info.Size.isEmpty() && options.OutputDimensionsApplyToFrame != true &&
            !(info.ContainerFormat == CustomImageContainerFormat::Gif && rawGifFrames))
            frameSize = info.Size;
        CustomExportFrameOptions frame;
        const auto stored = static_cast<PhotoOrientation>(header.Orientation);
        if (canRotateViaMetadata && stored != PhotoOrientation::Unspecified &&
            options.PreserveMetadata != CustomPreserveMetadataOption::None)
            frame.MetadataOrientation = static_cast<int>(PhotoOrientation::Normal);
        if (options.ModifyMetadataOnly) {
            const CustomFlipRotation combined =
                CustomFlipRotation::Combine(MediaPropertiesHelper::GetCustomFlipRotation(stored), options.FlipRotation);
            if (!combined.IsIdentity())
                frame.MetadataOrientation = static_cast<int>(MediaPropertiesHelper::GetPhotoOrientation(combined));
        } else {
            frame.FlipRotation = CustomMediaTransformHelper::GetTransform(options.FlipRotation);
            const Size rotated =
                ExportImageCoreHelper::GetRotatedImageSize(Size(frameSize.width(), frameSize.height()), &options);
            // An area that misses the picture leaves nothing to write.
            if (const std::optional<Rect> area = ExportImageCoreHelper::GetExportArea(rotated, &options);
                area && (area->Width <= 0 || area->Height <= 0))
                throw MediaLoadError(CustomMediaIOError::Other, "The area to export lies outside the picture.");
            frame.Scale = ExportImageHelper::GetScale(rotated, &options, true);
            frame.CropRect = ExportImageHelper::GetCropRect(rotated, &options).value_or(Rect());
        }
        component.FrameOptions.push_back(frame);
    }
    if (component.FrameOptions.empty())
        throw UndecodableInput();

    component.ModifyMetadataOnly = options.ModifyMetadataOnly;
    component.OutputFormat = options.ModifyMetadataOnly ? std::nullopt : options.ExportFormat;
    if (!component.OutputFormat && !options.ModifyMetadataOnly)
        component.OutputFormat = formats.Computed;
    component.PreserveMetadata = options.PreserveMetadata;
    component.RawGifFrames = rawGifFrames;
    if (options.ModifyMetadataOnly)
        return component;
    if (ExportImageFormatHelper::OutputFormatSupportsImageQuality(formats.Computed))
        component.Quality = FiniteQuality(options.EncodingQuality);
    if (formats.Computed == Jpeg && options.JpegSubsamplingMode)
        component.JpegSubsampling = *options.JpegSubsamplingMode;
    if (formats.Computed == Png && options.PngCompression)
        component.PngCompression = *options.PngCompression;
    if (formats.Computed == Tiff && options.TiffCompression) {
        using enum CustomTiffCompression;
        const bool isBilevel = options.ExportPixelFormat == CustomExportPixelFormat::Indexed1Bit ||
                               options.ExportPixelFormat == CustomExportPixelFormat::Gray1Bit;
        const CustomTiffCompression compression = *options.TiffCompression;
        if (isBilevel || (compression != Ccitt3 && compression != Ccitt4 && compression != Rle))
            component.TiffCompression = compression;
    }
    component.EmbedColorProfileOption = options.EmbedColorProfileOption;
    component.EmbedColorProfileMethod = options.EmbedColorProfileMethod;
    if (options.CustomEmbeddingColorProfile)
        component.CustomEmbeddingColorProfile = *options.CustomEmbeddingColorProfile;
    component.EmbedThumbnail = options.EmbedThumbnail == true;
    component.BackgroundColor = options.BackgroundColor;
    component.PixelFormat = options.ExportPixelFormat;
    component.PreferPixelFormatWithTransparency = options.PreferPixelFormatWithTransparency;
    if (std::isfinite(options.DpiX) && std::isfinite(options.DpiY))
        component.DpiX = options.DpiX, component.DpiY = options.DpiY;
    component.Palette = options.OutputColorPalette;
    component.Disposal = options.GifFrameDisposalMethod;
    return component;
}

/// The core, on the pool.
CustomExportResult ExportStream(const MediaInput& input, const std::string& extension,
                                const ExportImageOptions& options, const std::shared_ptr<const EffectSnapshot>& effects,
                                bool allowInPlace, EncoderOutput& output, const CancellationToken& cancellation) {
    if (FileTypeHelper::IsVideoExtension(extension))
        return CustomExportResult::VideoNotSupportedError;
    const Formats formats = FormatsOf(options, extension);
    if (allowInPlace && options.FlipRotation.IsIdentity() &&
        MayModifyInPlace(options, formats.Computed, formats.Matches, formats.MayHaveFrames)) {
        const QByteArray bytes = input.ReadAll();
        output.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return CustomExportResult::Success;
    }
    std::unique_ptr<Decoder> decoder;
    try {
        decoder = OpenDecoder(input, cancellation);
    } catch (const MediaLoadError&) {
        return CustomExportResult::DecodeInputError;
    }
    CustomExportOptions component;
    try {
        component = ComponentOptions(options, formats, *decoder, cancellation);
    } catch (const UndecodableInput&) {
        return CustomExportResult::DecodeInputError;
    }
    component.Rendering = RenderingOf(options, effects);
    decoder.reset();
    switch (TranscodeImageWithOptions(input, component, output, cancellation)) {
    case CustomTranscodeResult::Success: return CustomExportResult::Success;
    case CustomTranscodeResult::MetadataRotationError: return CustomExportResult::MetadataRotationError;
    }
    return CustomExportResult::GenericError;
}

/// Any failure that is not a result of its own is a generic one; cancelling is not a result.
template <typename Work>
CustomExportResult Guarded(Work work) {
    try {
        return work();
    } catch (const OperationCanceled&) {
        throw;
    } catch (const std::exception&) {
        return CustomExportResult::GenericError;
    }
}

/// The input's thumbnail, as a PNG.
std::optional<MediaInput> ThumbnailOf(const std::filesystem::path& file, const CancellationToken& cancellation) {
    try {
        const MadeThumbnail thumbnail =
            MakeSystemThumbnail(file, PixelSize{systemThumbnailSize, systemThumbnailSize}, {}, cancellation);
        if (thumbnail.Image.isNull())
            return {};
        const WholeImagePixelSource pixels(thumbnail.Image);
        const EncoderFrame frame{&pixels};
        ByteArrayEncoderOutput output;
        MakeInProcessEncoder(Png)->Encode({&frame, 1}, {.PixelFormat = CustomExportPixelFormat::RGBA32Bit}, output,
                                          cancellation);
        return MediaInput::FromBytes(std::move(output.Bytes()));
    } catch (const MediaLoadError&) {
        return {};
    }
}

/// The file, or its thumbnail when it cannot be decoded and that is allowed. `makeOutput` gives a fresh output for
/// each attempt.
template <typename MakeOutput, typename Finish>
CustomExportResult ExportFile(const std::filesystem::path& file, const ExportImageOptions& options,
                              const std::shared_ptr<const EffectSnapshot>& effects, bool allowInPlace,
                              bool allowThumbnail, MakeOutput makeOutput, Finish finish,
                              const CancellationToken& cancellation) {
    const std::string extension = ExtensionOf(file);
    {
        auto output = makeOutput();
        const CustomExportResult result =
            ExportStream(MediaInput::Open(file), extension, options, effects, allowInPlace, *output, cancellation);
        if (result == CustomExportResult::Success)
            finish(*output);
        if (result != CustomExportResult::DecodeInputError || options.ModifyMetadataOnly || !allowThumbnail)
            return result;
    }
    const std::optional<MediaInput> thumbnail = ThumbnailOf(file, cancellation);
    if (!thumbnail)
        return CustomExportResult::DecodeInputError;
    auto output = makeOutput();
    const CustomExportResult result =
        ExportStream(*thumbnail, extension, options, effects, false, *output, cancellation);
    if (result == CustomExportResult::Success)
        finish(*output);
    return result;
}

struct CommitOutput final : EncoderOutput {
    CommitOutput(const std::filesystem::path& target) : commit(target, NameCollisionOption::ReplaceExisting) {}
    void Write(const void* data, std::size_t size) override {
        commit.Write(QByteArrayView(static_cast<const char*>(data), static_cast<qsizetype>(size)));
    }
    FileCommit commit;
};

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

std::shared_ptr<CombinedExtraEffectData> PrivateEffects(const ExportImageOptions& options) {
    const auto& effects = options.CombinedExtraEffectData;
    return effects && effects->HasEffects(true, false) ? effects->Clone() : nullptr;
}

CustomExportOptions StillOptions(const ExportImageOptions& options, QSize size,
                                 std::shared_ptr<const EffectSnapshot> effects) {
    CustomExportOptions component;
    component.OutputFormat = options.ExportFormat.value_or(Png);
    CustomExportFrameOptions& frame = component.FrameOptions.front();
    frame.FlipRotation = CustomMediaTransformHelper::GetTransform(options.FlipRotation);
    const Size rotated = ExportImageCoreHelper::GetRotatedImageSize(Size(size.width(), size.height()), &options);
    if (const std::optional<Rect> area = ExportImageCoreHelper::GetExportArea(rotated, &options);
        area && (area->Width <= 0 || area->Height <= 0))
        throw MediaLoadError(CustomMediaIOError::Other, "The area to export lies outside the picture.");
    frame.Scale = ExportImageHelper::GetScale(rotated, &options, true);
    frame.CropRect = ExportImageHelper::GetCropRect(rotated, &options).value_or(Rect());
    if (ExportImageFormatHelper::OutputFormatSupportsImageQuality(component.OutputFormat))
        component.Quality = FiniteQuality(options.EncodingQuality);
    component.JpegSubsampling = options.JpegSubsamplingMode.value_or(CustomJpegSubsamplingMode::Default);
    component.PngCompression = options.PngCompression.value_or(CustomPngCompression::Automatic);
    component.EmbedColorProfileOption = options.EmbedColorProfileOption;
    component.BackgroundColor = options.BackgroundColor;
    component.PixelFormat = options.ExportPixelFormat;
    component.PreferPixelFormatWithTransparency = options.PreferPixelFormatWithTransparency;
    component.DpiX = std::isfinite(options.DpiX) ? options.DpiX : 0;
    component.DpiY = std::isfinite(options.DpiY) ? options.DpiY : 0;
    component.Rendering = RenderingOf(options, std::move(effects));
    return component;
}

ImageFramePtr StillOf(const std::filesystem::path& video, const ExportImageOptions& options,
                      const CancellationToken& cancellation) {
    // The start is position zero, never a key frame a little way in.
    return DecodeVideoStill(
        MediaInput::Open(video),
        {.Position = options.VideoTime.value_or(TimeSpan()), .IsPositionFromEnd = options.IsVideoTimeFromEnd},
        cancellation);
}

} // namespace

namespace ExportImageHelper {

Task<ExportToMemoryResult> ExportImageStream(MediaInput input, QString inputExtension, ExportImageOptionsPtr options,
                                             bool allowTryModifyOutputInPlace, CancellationToken cancellation) {
    if (!options)
        co_return {};
    auto effects = PrivateEffects(*options);
    co_return co_await RunOnPool([input, extension = Lower(inputExtension), options = options->Clone(), effects,
                                  allowTryModifyOutputInPlace, cancellation]() mutable {
        ExportToMemoryResult result;
        ByteArrayEncoderOutput output;
        result.Result = Guarded([&] {
            return ExportStream(input, extension, *options, EffectsOf(effects, cancellation),
                                allowTryModifyOutputInPlace, output, cancellation);
        });
        if (result.Result == CustomExportResult::Success)
            result.Bytes = std::move(output.Bytes());
        return result;
    });
}

Task<ExportToMemoryResult> ExportImageFileToStream(std::filesystem::path input, ExportImageOptionsPtr options,
                                                   bool allowTryModifyOutputInPlace, bool allowUseThumbnail,
                                                   CancellationToken cancellation) {
    if (!options)
        co_return {};
    auto effects = PrivateEffects(*options);
    co_return co_await RunOnPool(
        [input, options = options->Clone(), effects, allowTryModifyOutputInPlace, allowUseThumbnail, cancellation] {
            ExportToMemoryResult result;
            result.Result = Guarded([&] {
                return ExportFile(
                    input, *options, EffectsOf(effects, cancellation), allowTryModifyOutputInPlace, allowUseThumbnail,
                    [] { return std::make_unique<ByteArrayEncoderOutput>(); },
                    [&](ByteArrayEncoderOutput& output) { result.Bytes = std::move(output.Bytes()); }, cancellation);
            });
            return result;
        });
}

Task<CustomExportResult> ExportImage(std::filesystem::path input, std::filesystem::path output,
                                     ExportImageOptionsPtr options, bool allowTryModifyOutputInPlace,
                                     CancellationToken cancellation) {
    if (!options || input.empty() || output.empty())
        co_return CustomExportResult::GenericError;
    if (FileTypeHelper::IsVideo(input) || FileTypeHelper::IsVideo(output))
        co_return CustomExportResult::VideoNotSupportedError;
    auto effects = PrivateEffects(*options);
    co_return co_await RunOnPool(
        [input, output, options = options->Clone(), effects, allowTryModifyOutputInPlace, cancellation] {
            return Guarded([&] {
                const bool isSame = IsSameFile(input, output);
                const Formats formats = FormatsOf(*options, ExtensionOf(input));
                // Nothing to write.
                if (isSame && allowTryModifyOutputInPlace && options->FlipRotation.IsIdentity() &&
                    MayModifyInPlace(*options, formats.Computed, formats.Matches, formats.MayHaveFrames))
                    return CustomExportResult::Success;
                // Every byte goes to a sibling of the target, which takes its place once whole.
                return ExportFile(
                    input, *options, EffectsOf(effects, cancellation), allowTryModifyOutputInPlace,
                    !options->ModifyMetadataOnly && !isSame, [&] { return std::make_unique<CommitOutput>(output); },
                    [](CommitOutput& done) { done.commit.Commit(); }, cancellation);
            });
        });
}

} // namespace ExportImageHelper

namespace ExportVideoFrameHelper {

Task<ExportToMemoryResult> ExportVideoFrameToStream(std::filesystem::path input, ExportImageOptionsPtr options,
                                                    CancellationToken cancellation) {
    if (!options || input.empty())
        co_return {};
    auto effects = PrivateEffects(*options);
    co_return co_await RunOnPool([input, options = options->Clone(), effects, cancellation] {
        ExportToMemoryResult result;
        ByteArrayEncoderOutput output;
        result.Result = Guarded([&] {
            const ImageFramePtr still = StillOf(input, *options, cancellation);
            TranscodeFrameWithOptions(still, StillOptions(*options, still->FullSize, EffectsOf(effects, cancellation)),
                                      output, cancellation);
            return CustomExportResult::Success;
        });
        if (result.Result == CustomExportResult::Success)
            result.Bytes = std::move(output.Bytes());
        return result;
    });
}

Task<CustomExportResult> ExportVideoFrame(std::filesystem::path input, std::filesystem::path output,
                                          ExportImageOptionsPtr options, CancellationToken cancellation) {
    if (!options || input.empty() || output.empty())
        co_return CustomExportResult::GenericError;
    auto effects = PrivateEffects(*options);
    co_return co_await RunOnPool([input, output, options = options->Clone(), effects, cancellation] {
        return Guarded([&] {
            const ImageFramePtr still = StillOf(input, *options, cancellation);
            CommitOutput commit(output);
            TranscodeFrameWithOptions(still, StillOptions(*options, still->FullSize, EffectsOf(effects, cancellation)),
                                      commit, cancellation);
            commit.commit.Commit();
            return CustomExportResult::Success;
        });
    });
}

} // namespace ExportVideoFrameHelper
} // namespace Vistaloom
