/*
 * Turns an export's options record into the options of the export component and of the renderer.
 * FormatsOf settles the output format and what it can hold; ComponentOptions combines that with
 * what the decoder tells of the input and fills an entry for each frame to be written.
 * StillOptions does the same for one picture of known size, without a decoder, and adds the
 * rendering, which ComponentOptions leaves alone. Both share SetGeometry and SetEncoding, but a
 * metadata-only change goes through neither. Load errors from the decoder become UndecodableInput,
 * except that of a stopped worker, which is passed on as it is.
 */
#include "ExportEngine/ExportComponentOptions.h"

#include "ExportEngine/ExportGeometry.h"
#include "Imaging/Codecs/Decoder.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Effects/EffectSnapshot.h"
#include "Imaging/Effects/Loading/CombinedExtraEffectAssetLoader.h"
#include "MediaLayout/MediaPropertiesHelper.h"

#include <cmath>

namespace Vistaloom {
namespace {

using enum CustomExportImageFormat;

/// The turn, scale and crop of a frame of this upright size. An area that misses the picture leaves nothing to write.
void SetGeometry(const ExportImageOptions& options, QSize frameSize, CustomExportFrameOptions& frame) {
    frame.FlipRotation = CustomMediaTransformHelper::GetTransform(options.FlipRotation);
    // The area, the scale and the crop are all worked out on the size after the requested turn, so
    // this has to come first.
    const Size rotated =
        ExportImageCoreHelper::GetRotatedImageSize(Size(frameSize.width(), frameSize.height()), &options);
    // An area of width 0 is refused even if its height is 100. ComponentOptions calls this outside
    // its try blocks, so the error reaches the caller with this message and is not taken for an
    // undecodable input.
    if (const std::optional<Rect> area = ExportImageCoreHelper::GetExportArea(rotated, &options);
        area && (area->Width <= 0 || area->Height <= 0))
        throw MediaLoadError(CustomMediaIOError::Other, "The area to export lies outside the picture.");
    frame.Scale = ExportImageHelper::GetScale(rotated, &options, true);
    frame.CropRect = ExportImageHelper::GetCropRect(rotated, &options).value_or(Rect());
}

// Missing and empty bytes both give no profile, so the loader is not called with nothing to read.
ColorProfilePtr ProfileOf(const SharedBytes& bytes) {
    return bytes && !bytes->isEmpty() ? ColorProfile::LoadFromBuffer(*bytes) : nullptr;
}

// A quality out of range is dropped, not clamped: 0.85 stays as it is, while 85, -1 or NaN gives
// none.
std::optional<float> FiniteQuality(std::optional<float> quality) {
    return quality && std::isfinite(*quality) && *quality >= 0 && *quality <= 1 ? quality : std::nullopt;
}

/// The encoder's options of the record, for an output of this format.
void SetEncoding(const ExportImageOptions& options, std::optional<CustomExportImageFormat> format,
                 CustomExportOptions& component) {
    if (ExportImageFormatHelper::OutputFormatSupportsImageQuality(format))
        component.Quality = FiniteQuality(options.EncodingQuality);
    // A format that is not known equals none of these, so the component then keeps its defaults
    // for subsampling and compression.
    if (format == Jpeg && options.JpegSubsamplingMode)
        component.JpegSubsampling = *options.JpegSubsamplingMode;
    if (format == Png && options.PngCompression)
        component.PngCompression = *options.PngCompression;
    if (format == Tiff && options.TiffCompression) {
        using enum CustomTiffCompression;
        const bool isBilevel = options.ExportPixelFormat == CustomExportPixelFormat::Indexed1Bit ||
                               options.ExportPixelFormat == CustomExportPixelFormat::Gray1Bit;
        const CustomTiffCompression compression = *options.TiffCompression;
        // These three compressions are for pictures of one bit per pixel. Ccitt4 with Gray1Bit is
        // passed on; with a deeper pixel format it is left out and the component's default stays.
        // Other compressions pass with any pixel format.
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
    // Both or neither: if one axis is not finite, the component keeps its defaults for the two.
    if (std::isfinite(options.DpiX) && std::isfinite(options.DpiY))
        component.DpiX = options.DpiX, component.DpiY = options.DpiY;
    component.Palette = options.OutputColorPalette;
    component.Disposal = options.GifFrameDisposalMethod;
}

} // namespace

// Hands out a clone, so that what is done to it while its assets are loaded does not reach the
// record. Null when the record has no effects that count here.
std::shared_ptr<CombinedExtraEffectData> PrivateEffects(const ExportImageOptions& options) {
    const auto& effects = options.CombinedExtraEffectData;
    return effects && effects->HasEffects(true, false) ? effects->Clone() : nullptr;
}

std::shared_ptr<const EffectSnapshot> EffectsOf(std::shared_ptr<CombinedExtraEffectData> effects,
                                                const CancellationToken& cancellation) {
    if (!effects)
        return nullptr;
    // The loader lives only for this call, so the snapshot has to be taken from its assets before
    // the return. The assets must be loaded first, or the snapshot would be given none.
    CombinedExtraEffectAssetLoader loader;
    loader.LoadAssets(*effects, {}, nullptr, cancellation);
    return EffectSnapshot::Take(effects.get(), loader.Assets());
}

/// What the record says of colour, tone mapping and effects, in the renderer's terms.
ImageCanvasProcessingOptions RenderingOf(const ExportImageOptions& options,
                                         std::shared_ptr<const EffectSnapshot> effects) {
    ImageCanvasProcessingOptions rendering;
    // An unset mode and Auto both end as HighQualityCubic, so the renderer is not left to resolve
    // Auto.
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
    // A luminance that is not finite is left out, as if the record did not override it.
    if (options.OverrideOutputMaxPcsLuminance && std::isfinite(*options.OverrideOutputMaxPcsLuminance))
        rendering.OverrideOutputMaxPcsLuminance = options.OverrideOutputMaxPcsLuminance;
    rendering.Effects = std::move(effects);
    return rendering;
}

/// Whether the output may be the input's bytes with a new orientation tag.
bool MayModifyInPlace(const ExportImageOptions& options, std::optional<CustomExportImageFormat> computed, bool matches,
                      bool mayHaveFrames) {
    // The input's bytes keep the profile they have, so only a wish for the same profile fits. Auto
    // counts as one only while the method is Auto too.
    const bool embedsAsInput =
        options.EmbedColorProfileOption.Option == ExportEmbedColorProfileOption::MatchInputExactly ||
        (options.EmbedColorProfileOption.Option == ExportEmbedColorProfileOption::Auto &&
         options.EmbedColorProfileMethod == ExportEmbedColorProfileMethod::Auto);
    // The input's bytes bring all of their frames along. Without an index that is what is wanted;
    // index 0 fits only where there can be no further frames: frame 0 of a JPEG passes, frame 0 of
    // a TIFF does not, and index 1 fails for any input.
    const bool framesFit =
        !options.FrameIndex ||
        (*options.FrameIndex == 0 && (!mayHaveFrames || (computed && computed != Gif && computed != Tiff)));
    // A file to be given a thumbnail changes too, or says why it cannot.
    const bool gainsThumbnail =
        options.EmbedThumbnail == true && ExportImageFormatHelper::OutputFormatSupportsEmbeddedThumbnail(computed);
    // All metadata has to be kept, because the bytes carry all of it along. A format that is not
    // known is refused, since nothing then tells how its tag would be changed.
    return computed && computed != Heic && options.ModifyMetadataOnly && matches &&
           options.PreserveMetadata == CustomPreserveMetadataOption::All && embedsAsInput && framesFit &&
           !gainsThumbnail;
}

// Without an ExportFormat the output keeps the input's format and counts as matching, even if the
// extension is unknown and Computed stays empty. A JPEG input with ExportFormat Png gives Computed
// Png and no match.
Formats FormatsOf(const ExportImageOptions& options, const std::string& extension) {
    const std::optional<CustomExportImageFormat> input =
        ExportImageFormatHelper::GetExportImageFormat(QString::fromStdString(extension));
    const CanonicalFileExtension* type = FileTypeHelper::GetCanonicalFileExtension(extension);
    const std::optional<CustomExportImageFormat> computed = options.ExportFormat ? options.ExportFormat : input;
    const bool canRotate = options.ExportFormat
                               ? ExportImageFormatHelper::CanRotateExportFormatViaMetadata(options.ExportFormat)
                               : FileTypeHelper::CanRotateFileTypeViaMetadata(extension);
    // An unknown extension counts as one that may have several frames, which is the careful answer
    // for MayModifyInPlace. Png and Tiff count as holding an orientation whatever the helpers say.
    return {computed, !options.ExportFormat || options.ExportFormat == input, !type || type->CanHaveMultipleFrames,
            canRotate || computed == Png || computed == Tiff};
}

/// Fills the frames of the component's options from the input's structure.
CustomExportOptions ComponentOptions(const ExportImageOptions& options, const Formats& formats, Decoder& decoder,
                                     const CancellationToken& cancellation) {
    CustomExportOptions component;
    // The condition covers both tests: raw frames are ruled out only when all frames go into a
    // GIF. For a single frame, or another output format, the record decides.
    const bool rawGifFrames = !options.FrameIndex && formats.Computed == Gif ? false : options.RawGifFrames;
    const bool outputHasFrames = !formats.Computed || formats.Computed == Gif || formats.Computed == Tiff;
    ImageInfo info;
    try {
        info = decoder.Info(cancellation);
    } catch (const WorkerStoppedError&) {
        throw; // Not the file's fault until a second worker stops over it too.
    } catch (const MediaLoadError& error) {
        LogLibraryDetail(error);
        throw UndecodableInput{QString::fromUtf8(error.what())};
    }
    // A count of 0 is taken as 1, so that the first frame is still tried and its header decides. A
    // GIF of 5 frames gives 5 entries for a TIFF output, but 1 for a JPEG.
    const std::uint32_t frameCount = std::max<std::uint32_t>(info.FrameCount, 1);
    std::uint32_t start = 0, count = formats.Matches || outputHasFrames ? frameCount : 1;
    if (options.FrameIndex) {
        // An index past the end falls back to the first frame: 7 in a file of 5 frames becomes 0.
        start = *options.FrameIndex < frameCount ? *options.FrameIndex : 0;
        count = 1;
    }
    component.FrameIndex = start;
    // New options come with a frame entry already, the one that StillOptions fills. Left in, it
    // would stand before the entries of the input's frames.
    component.FrameOptions.clear();
    for (std::uint32_t index = start; index < start + count && index < frameCount; ++index) {
        FrameHeader header;
        try {
            header = decoder.Header(index, !rawGifFrames, cancellation);
        } catch (const WorkerStoppedError&) {
            // As above, a stopped worker is not yet blamed on the file.
            throw;
        } catch (const MediaLoadError& error) {
            LogLibraryDetail(error);
            throw UndecodableInput{QString::fromUtf8(error.what())};
        }
        // The size that scale and crop refer to. If a GIF of 200 by 100 has a frame whose header
        // says 40 by 30, they are worked out on 200 by 100, but on 40 by 30 when raw frames are
        // written or the dimensions are to apply to the frame.
        QSize frameSize = header.Size;
        if (!info.Size.isEmpty() && options.OutputDimensionsApplyToFrame != true &&
            !(info.ContainerFormat == CustomImageContainerFormat::Gif && rawGifFrames))
            frameSize = info.Size;
        CustomExportFrameOptions frame;
        const auto stored = static_cast<PhotoOrientation>(header.Orientation);
        // The pixels are written upright, so a stored orientation that is carried along has to
        // become normal, or a viewer would turn the picture a second time. A metadata-only change
        // replaces this value below.
        if (formats.HoldsOrientation && stored != PhotoOrientation::Unspecified &&
            options.PreserveMetadata != CustomPreserveMetadataOption::None)
            frame.MetadataOrientation = static_cast<int>(PhotoOrientation::Normal);
        if (options.ModifyMetadataOnly) {
            // The requested turn comes on top of the stored one: a picture stored to be shown
            // turned by 90 degrees, and turned by another 90, gets the orientation for 180. With
            // neither a stored orientation nor a turn, no tag is set.
            const CustomFlipRotation combined =
                CustomFlipRotation::Combine(MediaPropertiesHelper::GetCustomFlipRotation(stored), options.FlipRotation);
            // Turned back upright, a stored orientation becomes normal.
            if (!combined.IsIdentity() || stored != PhotoOrientation::Unspecified)
                frame.MetadataOrientation = static_cast<int>(MediaPropertiesHelper::GetPhotoOrientation(combined));
            // The pixels stay as they are stored: an embedded thumbnail shows them so, turned back from upright.
            frame.FlipRotation = CustomMediaTransformHelper::GetTransform(
                MediaPropertiesHelper::GetCustomFlipRotation(stored).GetInverse());
        } else {
            SetGeometry(options, frameSize, frame);
        }
        component.FrameOptions.push_back(frame);
    }
    if (component.FrameOptions.empty())
        throw UndecodableInput();

    component.ModifyMetadataOnly = options.ModifyMetadataOnly;
    // A metadata-only change names no output format. Otherwise the format may still be empty here,
    // when the record gives none and the input's extension is not known.
    component.OutputFormat = options.ModifyMetadataOnly ? std::nullopt : options.ExportFormat;
    if (!component.OutputFormat && !options.ModifyMetadataOnly)
        component.OutputFormat = formats.Computed;
    component.PreserveMetadata = options.PreserveMetadata;
    component.RawGifFrames = rawGifFrames;
    // Returns before SetEncoding: quality, compression, pixel format and profile concern a picture
    // that is written again, so they keep the component's defaults. Only the thumbnail may still
    // be asked for.
    if (options.ModifyMetadataOnly) {
        component.EmbedThumbnail = options.EmbedThumbnail == true;
        return component;
    }
    SetEncoding(options, formats.Computed, component);
    return component;
}

CustomExportOptions StillOptions(const ExportImageOptions& options, QSize size,
                                 std::shared_ptr<const EffectSnapshot> effects) {
    CustomExportOptions component;
    // Without a format the picture becomes a PNG. SetEncoding is given this settled format and not
    // the record's, so that the record's PngCompression applies to that PNG too.
    component.OutputFormat = options.ExportFormat.value_or(Png);
    // Relies on the frame entry that new options come with. As there is no input file, no stored
    // orientation is looked at, and the size has to be that of the upright picture.
    SetGeometry(options, size, component.FrameOptions.front());
    SetEncoding(options, component.OutputFormat, component);
    component.Rendering = RenderingOf(options, std::move(effects));
    return component;
}

} // namespace Vistaloom
