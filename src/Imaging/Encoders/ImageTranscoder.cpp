#include "Imaging/Encoders/ImageTranscoder.h"

#include "Imaging/Codecs/Formats/JpegSegments.h"
#include "Imaging/Codecs/Formats/OrientationPatch.h"
#include "Imaging/Codecs/Formats/PhotoshopResources.h"
#include "Imaging/Codecs/ImageContainerFormat.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Encoders/EmbeddedProfile.h"
#include "Imaging/Encoders/ExifPatch.h"
#include "Imaging/Encoders/JpegQuality.h"
#include "Imaging/Encoders/WriteCheck/MetadataWriteCheck.h"
#include "Imaging/Render/ImagePipeline.h"
#include "Imaging/Render/ImageRenderer.h"

#include <cmath>

namespace Vistaloom {
namespace {

using enum CustomExportPixelFormat;

constexpr float defaultQuality = 0.92F;
constexpr int thumbnailSide = 160;

/// The pixels of one output frame, rendered a strip at a time.
class RenderStripSource final : public EncoderPixelSource {
public:
    RenderStripSource(ImagePyramidPtr pyramid, ImageCanvasProcessingOptions options, Matrix3x2 transform, QRect area)
        : pyramid(std::move(pyramid)), options(std::move(options)), transform(transform), area(area) {}

    QSize Size() const override { return area.size(); }
    bool IsHighBitDepth() const override { return options.RenderToHighBitDepth; }
    bool IsCmyk() const override { return isCmyk; }

    QImage Strip(int top, int count, const CancellationToken& cancellation) const override {
        const RenderedImage rendered = RenderImage(pyramid, options, transform,
                                                   QRect(area.x(), area.y() + top, area.width(), count), cancellation);
        return rendered.Image;
    }

    /// Renders one pixel, to learn the space that the output takes.
    ColorProfilePtr Probe(const CancellationToken& cancellation) {
        const RenderedImage rendered =
            RenderImage(pyramid, options, transform, QRect(area.topLeft(), QSize(1, 1)), cancellation);
        const ColorProfilePtr& profile = rendered.RenderedColorSpaceProperties.ComputedOutputColorProfile;
        isCmyk = profile && profile->Model() == ColorModel::Cmyk;
        return profile;
    }

    ImageCanvasProcessingOptions& Options() { return options; }

private:
    ImagePyramidPtr pyramid;
    ImageCanvasProcessingOptions options;
    Matrix3x2 transform;
    QRect area;
    bool isCmyk = false;
};

bool IsDeep(const CustomExportPixelFormatInfo& info) {
    return info.NumericType != CustomExportPixelFormatNumericType::Integer || info.BitsPerSample() > 8;
}

bool IsLinear(const CustomExportPixelFormatInfo& info) {
    return info.NumericType != CustomExportPixelFormatNumericType::Integer;
}

/// The largest side that a format's writer takes, and the format as a message names it. JPEG's is its writer's,
/// below the 65,535 that its header could hold.
struct SideLimit {
    int Side;
    const char* Name;
};
SideLimit MaxSide(CustomExportImageFormat format) {
    switch (format) {
    case CustomExportImageFormat::Jpeg: return {65500, "JPEG"};
    case CustomExportImageFormat::Gif: return {65535, "GIF"};
    case CustomExportImageFormat::Heic: return {16384, "HEIC"};
    default: return {PixelBuffer::MaxSide, nullptr};
    }
}

/// "65,500" for 65500.
std::string Grouped(int number) {
    std::string digits = std::to_string(number);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

struct FramePlan {
    Matrix3x2 Transform;
    QRect Area;
};

/// The frame turned about the origin, moved so that its bounds start at 0, then scaled; the area is the crop.
FramePlan PlanFrame(QSize fullSize, const CustomExportFrameOptions& frame) {
    const Rect bounds = Rect::FromPoints(frame.FlipRotation.Transform({0, 0}),
                                         frame.FlipRotation.Transform({double(fullSize.width()), 0}))
                            .United(Rect::FromPoints(
                                frame.FlipRotation.Transform({0, double(fullSize.height())}),
                                frame.FlipRotation.Transform({double(fullSize.width()), double(fullSize.height())})));
    const Matrix3x2 transform = frame.FlipRotation * Matrix3x2::CreateTranslation(-bounds.X, -bounds.Y) *
                                Matrix3x2::CreateScale(frame.Scale.Width, frame.Scale.Height);
    const auto side = [](double length) { return static_cast<int>(std::max(1.0, std::nearbyint(length))); };
    QRect area(0, 0, side(bounds.Width * frame.Scale.Width), side(bounds.Height * frame.Scale.Height));
    const Rect crop = frame.CropRect;
    if (crop.Width > 0 && crop.Height > 0)
        area = QRect(static_cast<int>(std::nearbyint(crop.X)), static_cast<int>(std::nearbyint(crop.Y)),
                     side(crop.Width), side(crop.Height));
    else if (crop != Rect())
        throw MediaLoadError(CustomMediaIOError::Other, "The area to export lies outside the picture.");
    return {transform, area};
}

/// The least upright size that the first frame is decoded at, so that the renderer draws its output from a level of
/// the same size as it would take of every pixel: the level that covers the output's extent along each of the
/// picture's axes by its filter's margin, but at least half of every pixel. A JPEG then comes at the reduced DCT scale
/// that is that level, for a fraction of the cost of decoding every pixel into memory and reducing them. 0 x 0, every
/// pixel, where the level is the frame itself or is chosen otherwise: for nearest neighbour, with effects, and for an
/// upright output that does not fall on whole pixels, which is drawn from a finer level.
QSize DecodedSizeFor(QSize fullSize, const CustomExportFrameOptions& frame,
                     const ImageCanvasProcessingOptions& rendering) {
    const std::optional<double> margin = ImagePipeline::LevelMargin(rendering.InterpolationMode);
    if (!margin || rendering.Effects || fullSize.isEmpty())
        return {0, 0};
    const Matrix3x2 m = frame.FlipRotation * Matrix3x2::CreateScale(frame.Scale.Width, frame.Scale.Height);
    const double width = fullSize.width(), height = fullSize.height();
    const double across = std::hypot(m.M11, m.M12) * width, down = std::hypot(m.M21, m.M22) * height;
    // As the renderer places it: a side counts as parallel to an axis when it strays by less than a hundredth of a
    // pixel.
    const auto vanishes = [&](float alongWidth, float alongHeight) {
        return std::abs(alongWidth) * width + std::abs(alongHeight) * height < 0.01;
    };
    const bool isUpright = vanishes(m.M12, m.M21) || vanishes(m.M11, m.M22);
    const auto isWhole = [](double length) { return std::abs(length - std::nearbyint(length)) < 0.01; };
    if (!(across < fullSize.width() && down < fullSize.height()) || (isUpright && !(isWhole(across) && isWhole(down))))
        return {0, 0};
    // An upright output's grid is its extent, and a turned one's may be a pixel longer.
    const auto side = [&](double length) {
        const double grid = isUpright ? std::nearbyint(length) : length + 1;
        return std::max(1, static_cast<int>(std::ceil(grid * *margin)));
    };
    // A DCT scale below a half shows along sharp edges: the levels below it are the pyramid's, reduced with its filter.
    const auto half = [](int length) { return (length + 1) / 2; };
    return {std::clamp(side(across), half(fullSize.width()), fullSize.width()),
            std::clamp(side(down), half(fullSize.height()), fullSize.height())};
}

/// The colours of a frame, when they are few enough to be its palette.
std::vector<Color> ColorsOf(const ImageFrame& frame, std::size_t most) {
    if (frame.Pixels.Format() != PixelFormat::Bgra8)
        return {};
    std::vector<std::uint32_t> seen;
    for (int y = 0; y < frame.Pixels.Height(); ++y) {
        const auto* row = frame.Pixels.Row<std::uint32_t>(y);
        for (int x = 0; x < frame.Pixels.Width(); ++x) {
            if (std::ranges::find(seen, row[x]) == seen.end()) {
                if (seen.size() == most)
                    return {};
                seen.push_back(row[x]);
            }
        }
    }
    std::vector<Color> colors;
    for (const std::uint32_t pixel : seen)
        colors.push_back(Color::FromArgb(pixel));
    return colors;
}

/// The output format that keeps a file as it is.
std::optional<CustomExportImageFormat> ExportFormatOf(CustomImageContainerFormat container) {
    using enum CustomImageContainerFormat;
    switch (container) {
    case Jpeg: return CustomExportImageFormat::Jpeg;
    case Png: return CustomExportImageFormat::Png;
    case Gif: return CustomExportImageFormat::Gif;
    case Tiff: return CustomExportImageFormat::Tiff;
    case JpegXr: return CustomExportImageFormat::JpegXr;
    case Heif: return CustomExportImageFormat::Heic;
    case Bmp: return CustomExportImageFormat::Bmp;
    default: return {};
    }
}

/// Frames, and what the file says about itself.
struct Input {
    std::shared_ptr<Decoder> Source; ///< Null for a frame that is decoded already.
    ImageFramePtr First;
    ImageInfo Info;
    EmbeddedMetadata Metadata;
    CustomImageContainerFormat Container = CustomImageContainerFormat::Unknown;
    std::optional<float> Quality;
};

QByteArray MakeThumbnail(const ImagePyramidPtr& pyramid, const ImageCanvasProcessingOptions& rendering,
                         const FramePlan& plan, const CancellationToken& cancellation) {
    const double scale = std::min(1.0, double(thumbnailSide) / std::max(plan.Area.width(), plan.Area.height()));
    ImageCanvasProcessingOptions options = rendering;
    options.RenderToHighBitDepth = false;
    // A thumbnail is read as sRGB whatever the picture's space, CMYK's inks too.
    options.OutputImageColorProfileOption.Option = OutputImageColorProfileOption::Custom;
    options.CustomOutputImageColorProfile = ColorProfile::Srgb();
    const Matrix3x2 transform = plan.Transform * Matrix3x2::CreateTranslation(-plan.Area.x(), -plan.Area.y()) *
                                Matrix3x2::CreateScale(scale, scale);
    const QRect area(0, 0, std::max(1, int(std::lround(plan.Area.width() * scale))),
                     std::max(1, int(std::lround(plan.Area.height() * scale))));
    RenderedImage rendered = RenderImage(pyramid, options, transform, area, cancellation);
    if (rendered.Image.depth() != 32)
        rendered.Image = rendered.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const WholeImagePixelSource source(std::move(rendered.Image));
    const EncoderFrame frame{&source};
    ByteArrayEncoderOutput output;
    MakeInProcessEncoder(CustomExportImageFormat::Jpeg)
        ->Encode({&frame, 1}, {.PixelFormat = RGB24Bit, .Quality = 0.8F, .Matte = Colors::White}, output, cancellation);
    return std::move(output.Bytes());
}

/// The formats whose writers carry an EXIF block; GIF, BMP and JPEG XR carry none.
bool HoldsExif(CustomExportImageFormat format) {
    using enum CustomExportImageFormat;
    return format == Jpeg || format == Png || format == Tiff || format == Heic;
}

/// A JPEG holds each block in a segment of its own, but for Photoshop's resources, which run on over several: a
/// block that a segment has no room for is left out, and the output says so, rather than fail it for what the input
/// could hold.
void FitIntoSegments(EncoderMetadata& metadata, EncoderOutput& output) {
    constexpr qsizetype xmpSignature = sizeof "http://ns.adobe.com/xap/1.0/";
    const auto fits = [](const QByteArray& block, qsizetype signature) {
        return signature + block.size() <= JpegSegment::MostData;
    };
    const auto leaveOut = [&](QByteArray& block, qsizetype signature, const QString& name) {
        if (fits(block, signature))
            return;
        output.LeaveOut(QString("Its %1 of %2 KB was left out: a JPEG holds it in 64 KB.")
                            .arg(name)
                            .arg((block.size() + 1023) / 1024));
        block.clear();
    };
    leaveOut(metadata.Exif, ExifPrefixSize, "EXIF block");
    for (QByteArray& more : metadata.MoreExif)
        leaveOut(more, ExifPrefixSize, "further EXIF block");
    std::erase_if(metadata.MoreExif, &QByteArray::isEmpty);
    leaveOut(metadata.Xmp, xmpSignature, "XMP packet");
    for (QByteArray& comment : metadata.Comments)
        leaveOut(comment, 0, "comment");
    std::erase_if(metadata.Comments, &QByteArray::isEmpty);
}

/// What the output keeps of the input's metadata, as far as its format holds it, and the thumbnail made for it. What
/// has no room is said to `output`.
EncoderMetadata CarriedMetadata(const Input& input, const CustomExportOptions& options, CustomExportImageFormat format,
                                int orientation, QSize size, std::optional<int> colorSpace, bool isSrgb,
                                std::optional<std::pair<double, double>> dpi, QByteArray thumbnail,
                                EncoderOutput& output) {
    EncoderMetadata metadata;
    if (options.PreserveMetadata != CustomPreserveMetadataOption::None) {
        // Without an orientation asked for, the upright pixels need none. `Common` keeps no maker note where the
        // output keeps the input's format, the one case where `All` is offered beside it; into another format, keeping
        // the metadata can only be asked for as a whole, and the maker note comes along, as what alone holds some of
        // a camera's settings.
        const bool dropsMakerNote = options.PreserveMetadata == CustomPreserveMetadataOption::Common &&
                                    ExportFormatOf(input.Container) == format;
        const ExifEdits edits{.Orientation = orientation == 0 ? std::nullopt : std::optional(orientation),
                              .RemoveOrientation = orientation == 0,
                              .RemoveMakerNote = dropsMakerNote,
                              .Dimensions = size,
                              .ColorSpace = colorSpace};
        if (input.Metadata.Exif)
            metadata.Exif = PatchExif(input.Metadata.Exif->ReadAll(), edits);
        // A later block says the same of the same picture, and is kept as the first is; one that is no TIFF structure
        // goes as it stands.
        for (const QByteArray& more : input.Metadata.MoreExif) {
            const QByteArray patched = PatchExif(more, edits);
            metadata.MoreExif.push_back(patched.isEmpty() ? more : patched);
        }
        // XMP's and Photoshop's thumbnails show the old pixels, as EXIF's did.
        metadata.Xmp =
            WithoutXmpThumbnails(PatchXmpDimensions(XmpWithOrientation(input.Metadata.Xmp, orientation), size));
        metadata.PhotoshopResources = WithoutPhotoshopResources(
            input.Metadata.PhotoshopResources, {PhotoshopResourceId::OldThumbnail, PhotoshopResourceId::Thumbnail});
        metadata.Comments = input.Metadata.Comments;
        // What came too large for a JPEG's segments is left out; a thumbnail asked for that then has no room fails
        // the output, in words, as one without it was not asked for.
        if (format == CustomExportImageFormat::Jpeg)
            FitIntoSegments(metadata, output);
        if (!input.Metadata.LeftOutOfExif.isEmpty() && HoldsExif(format) && !metadata.Exif.isEmpty())
            output.LeaveOut("Of its EXIF tags, " + input.Metadata.LeftOutOfExif.join(", ") +
                            " had to be left out: the block that carries them holds 64 KB, as a JPEG's does.");
    }
    if (!thumbnail.isEmpty()) {
        // A block made for it says the picture's resolution, as its JFIF segment does.
        const bool isMade = metadata.Exif.isEmpty();
        metadata.Exif =
            PatchExif(isMade ? MinimalExif(size, isSrgb) : metadata.Exif, {.Resolution = isMade ? dpi : std::nullopt,
                                                                           .Dimensions = size,
                                                                           .ColorSpace = colorSpace,
                                                                           .Thumbnail = std::move(thumbnail)});
    }
    return metadata;
}

/// A JPEG whose pixels stay as they are given a thumbnail of them, in its EXIF block or in one made for it. The first
/// frame's options turn the upright picture back as it is stored, as the orientation tag turns both.
void EmbedJpegThumbnail(QByteArray& jpeg, const MediaInput& media, const CustomExportOptions& options,
                        const CancellationToken& cancellation) {
    const std::shared_ptr<Decoder> source = OpenDecoder(media, cancellation);
    // At the least DCT scale that covers twice the thumbnail, which the renderer reduces from.
    const auto frame = std::make_shared<const ImageFrame>(source->Decode(
        {.WantedSize = {2 * thumbnailSide, 2 * thumbnailSide}, .FitWithinWantedSize = true}, cancellation));
    ImageCanvasProcessingOptions rendering = options.Rendering;
    rendering.ProcessingTarget = ImageProcessingTarget::Image;
    QByteArray thumbnail = MakeThumbnail(std::make_shared<const ImagePyramid>(frame), rendering,
                                         PlanFrame(frame->FullSize, options.FrameOptions.front()), cancellation);
    const QByteArray own = ReadJpegExif(jpeg);
    const FrameHeader header = source->Header(0, true, cancellation);
    std::optional<std::pair<double, double>> dpi;
    if (own.isEmpty() && header.Dpi)
        dpi = std::pair(header.Dpi->X, header.Dpi->Y);
    // A block made for it says the picture's resolution, as its JFIF segment does, its size and its colour space.
    const ColorProfilePtr profile =
        frame->Color.IccProfile.isEmpty() ? nullptr : ColorProfile::LoadFromBuffer(frame->Color.IccProfile);
    const bool isSrgb = frame->Color.IccProfile.isEmpty() ? !frame->OriginalPixelFormatInfo.IsCmyk
                                                          : profile && profile->IsEquivalentTo(*ColorProfile::Srgb());
    const QByteArray exif = PatchExif(own.isEmpty() ? MinimalExif(header.Size, isSrgb) : own,
                                      {.Resolution = dpi, .Thumbnail = std::move(thumbnail)});
    if (exif.isEmpty())
        throw MediaLoadError::Damaged("The file's EXIF block cannot be read, so no thumbnail can be added to it.");
    if (!SetJpegExif(jpeg, exif))
        throw MediaLoadError(CustomMediaIOError::Other, "The file's EXIF block has no room for a thumbnail.");
}

void Transcode(const Input& input, const CustomExportOptions& options, EncoderOutput& output,
               const CancellationToken& cancellation) {
    const CustomExportImageFormat format = options.OutputFormat.value_or(
        input.Container == CustomImageContainerFormat::Jpeg ? CustomExportImageFormat::Jpeg
                                                            : CustomExportImageFormat::Png);
    const ExportImageFormatRow& row = *ExportImageFormatHelper::RowOf(format);
    const std::unique_ptr<ImageEncoder> encoder = MakeEncoder(format);
    if (!encoder)
        throw MediaLoadError::Unsupported("Vistaloom cannot write this format.");
    const CustomExportPixelFormat pixelFormat = ResolvePixelFormat(
        format, options.PixelFormat, input.First->OriginalPixelFormatInfo, options.PreferPixelFormatWithTransparency);
    const CustomExportPixelFormatInfo& info = *ExportImageFormatHelper::GetExportPixelFormatInfo(pixelFormat);

    ImageCanvasProcessingOptions rendering = options.Rendering;
    rendering.ProcessingTarget = ImageProcessingTarget::Image;
    // Eight premultiplied bits would lose the colour of a nearly transparent pixel: an output that keeps alpha takes
    // it from floats, and its error is that of straight alpha at its own depth.
    const bool keepsAlpha =
        info.HasAlpha() && (input.First->Pixels.Alpha() != AlphaMode::Opaque || options.Rendering.Effects);
    rendering.RenderToHighBitDepth = IsDeep(info) || info.IsCmyk() || keepsAlpha;
    if (options.BackgroundColor)
        rendering.ImageBackgroundColor = *options.BackgroundColor;
    if (IsLinear(info) && rendering.OutputImageColorProfileOption.Option == OutputImageColorProfileOption::Auto) {
        rendering.OutputImageColorProfileOption.Option = OutputImageColorProfileOption::Custom;
        rendering.CustomOutputImageColorProfile = ColorProfile::ScRgb();
    } else if (info.IsCmyk()) {
        // Inks in the input's CMYK space, else the built-in one.
        const ColorProfilePtr own = ColorProfile::LoadFromDescription(input.First->Color);
        rendering.OutputImageColorProfileOption.Option = OutputImageColorProfileOption::Custom;
        rendering.CustomOutputImageColorProfile =
            own && own->Model() == ColorModel::Cmyk ? own : ColorProfile::DefaultFor(ColorModel::Cmyk);
    }

    std::size_t frameCount = row.SupportsMultipleFrames ? options.FrameOptions.size() : 1;
    std::vector<std::unique_ptr<RenderStripSource>> sources;
    std::vector<EncoderFrame> encoderFrames;
    ColorProfilePtr outputProfile;
    FramePlan firstPlan;
    for (std::size_t at = 0; at < frameCount; ++at) {
        ImageFramePtr frame = at == 0 ? input.First : nullptr;
        if (!frame) {
            if (!input.Source || options.FrameIndex + at >= input.Info.FrameCount)
                break;
            frame = std::make_shared<const ImageFrame>(
                input.Source->Decode({.FrameIndex = static_cast<std::uint32_t>(options.FrameIndex + at),
                                      .ComposeFrames = !options.RawGifFrames},
                                     cancellation));
        }
        const FramePlan plan = PlanFrame(frame->FullSize, options.FrameOptions[at]);
        const SideLimit limit = MaxSide(format);
        const std::uint64_t bytes = std::uint64_t{1} * plan.Area.width() * plan.Area.height() * 4;
        if (limit.Name && std::max(plan.Area.width(), plan.Area.height()) > limit.Side)
            throw MediaLoadError(CustomMediaIOError::Other,
                                 std::string("A ") + limit.Name + " can be at most " + Grouped(limit.Side) +
                                     " pixels a side, and this output would be " + Grouped(plan.Area.width()) + " × " +
                                     Grouped(plan.Area.height()) + ".");
        if (plan.Area.width() > limit.Side || plan.Area.height() > limit.Side ||
            plan.Area.width() > PixelBuffer::MaxSide || bytes > PixelBuffer::AllowedBytes())
            throw MediaLoadError(CustomMediaIOError::Other, "The output is too large for its format or for memory.");
        if (at == 0)
            firstPlan = plan;
        auto pyramid = std::make_shared<const ImagePyramid>(frame);
        auto source = std::make_unique<RenderStripSource>(pyramid, rendering, plan.Transform, plan.Area);
        const ColorProfilePtr profile = source->Probe(cancellation);
        if (at == 0)
            outputProfile = profile;
        std::vector<Color> palette;
        if (info.ColorType == CustomExportPixelFormatColorType::Indexed &&
            options.Palette != CustomExportColorPaletteOption::CreateNewPerFrame &&
            options.Palette != CustomExportColorPaletteOption::CreateNewGlobal && plan.Area.size() == frame->FullSize &&
            options.FrameOptions[at].FlipRotation == Matrix3x2() && !options.Rendering.Effects)
            palette = ColorsOf(*frame, std::size_t{1} << info.BitsPerPixel);
        encoderFrames.push_back({source.get(), frame->Duration, std::move(palette)});
        sources.push_back(std::move(source));
    }

    EncoderSettings settings{
        .PixelFormat = pixelFormat,
        .Quality = std::clamp(options.Quality.value_or(input.Quality.value_or(defaultQuality)), 0.0F, 1.0F),
        .JpegSubsampling = options.JpegSubsampling,
        .PngCompression = options.PngCompression,
        .TiffCompression = options.TiffCompression,
        .Palette = options.Palette,
        .Disposal = options.Disposal,
        .LoopCount = input.Info.AnimationInfo ? input.Info.AnimationInfo->LoopCount : 0,
        .IsLinear = IsLinear(info),
        .EmbedThumbnail = options.EmbedThumbnail && row.SupportsEmbeddedThumbnail};
    if (options.BackgroundColor)
        settings.Matte = *options.BackgroundColor;
    if (row.SupportsEmbeddedColorProfiles)
        settings.IccProfile = ProfileToEmbed(options, input.First->Color, outputProfile, info);

    if (options.DpiX > 0 && options.DpiY > 0) {
        settings.DpiX = options.DpiX, settings.DpiY = options.DpiY;
    } else if (input.Source) {
        if (const std::optional<ImageResolution> dpi = input.Source->Header(options.FrameIndex, true, cancellation).Dpi)
            settings.DpiX = dpi->X, settings.DpiY = dpi->Y;
    }
    QByteArray thumbnail;
    // JPEG keeps it in EXIF's second directory, HEIC as an item of its own.
    if (options.EmbedThumbnail && row.SupportsEmbeddedThumbnail && format == CustomExportImageFormat::Jpeg)
        thumbnail =
            MakeThumbnail(std::make_shared<const ImagePyramid>(input.First), rendering, firstPlan, cancellation);
    const std::optional<int> colorSpace = ExifColorSpace(options.EmbedColorProfileMethod, settings.IccProfile);
    const bool isSrgb =
        colorSpace.value_or(
            settings.IccProfile.isEmpty() && !info.IsCmyk()
                ? 1
                : ExifColorSpace(ExportEmbedColorProfileMethod::Both, settings.IccProfile).value_or(0xFFFF)) == 1;
    settings.Metadata = CarriedMetadata(
        input, options, format, options.FrameOptions.front().MetadataOrientation, firstPlan.Area.size(), colorSpace,
        isSrgb,
        settings.DpiX > 0 && settings.DpiY > 0 ? std::optional(std::pair(settings.DpiX, settings.DpiY)) : std::nullopt,
        std::move(thumbnail), output);
    // With PreferExifTag, the tag alone says sRGB where the block has it.
    if (options.EmbedColorProfileMethod == ExportEmbedColorProfileMethod::PreferExifTag && colorSpace == 1 &&
        ReadExifColorSpace(settings.Metadata.Exif) == 1)
        settings.IccProfile.clear();
    encoder->Encode(encoderFrames, settings, output, cancellation);
}

} // namespace

CustomTranscodeResult TranscodeImageWithOptions(const MediaInput& media, const CustomExportOptions& options,
                                                EncoderOutput& output, const CancellationToken& cancellation) {
    if (options.ModifyMetadataOnly) {
        // The pixels are never encoded again for it: only the orientation changes, and every other byte that the file
        // holds stays. A JPEG whose tag is there has it set where it stands; any other file goes to the metadata
        // writer, and one it cannot write is refused.
        const std::optional<CustomExportImageFormat> own = ExportFormatOf(GetImageContainerFormat(media));
        if (!own || options.OutputFormat.value_or(*own) != *own ||
            options.PreserveMetadata != CustomPreserveMetadataOption::All)
            return CustomTranscodeResult::MetadataRotationError;
        // Only a JPEG's EXIF block takes a thumbnail beside pixels that stay; any other file would be written as it
        // was, without the thumbnail asked for.
        if (options.EmbedThumbnail && *own != CustomExportImageFormat::Jpeg &&
            ExportImageFormatHelper::OutputFormatSupportsEmbeddedThumbnail(*own))
            throw MediaLoadError(CustomMediaIOError::Other,
                                 "A thumbnail can be added to this file only by coding its pictures again, and only "
                                 "its metadata is to change.");
        const QByteArray original = media.ReadAll();
        QByteArray bytes = original;
        std::set<std::string, std::less<>> keys;
        // Every page of a TIFF asked for turns, each on the bytes that the one before left; the other formats keep one
        // orientation for the file.
        const std::size_t frames = *own == CustomExportImageFormat::Tiff ? options.FrameOptions.size() : 1;
        for (std::size_t index = 0; index < frames; ++index) {
            const int orientation = options.FrameOptions[index].MetadataOrientation;
            if (orientation != 0)
                keys.emplace(PropertyKeys::Orientation);
            if (orientation == 0 || (*own == CustomExportImageFormat::Jpeg &&
                                     SetJpegOrientation(bytes, static_cast<std::uint16_t>(orientation))))
                continue;
            WorkerRequest request{.Wanted = WorkerRequest::Operation::WriteMetadata};
            request.Options.FrameIndex = options.FrameIndex + static_cast<std::uint32_t>(index);
            request.Write.Set.emplace(PropertyKeys::Orientation, static_cast<std::uint16_t>(orientation));
            // A JPEG with EXIF turns by its tag only where its first block, the one readers take, holds one, and then
            // in every block that does: by length-keeping changes, which add no tag. One without EXIF gains the block
            // that it needs.
            const bool isTagOnly = *own == CustomExportImageFormat::Jpeg && !ReadJpegExif(bytes).isEmpty();
            request.Write.AllowInPlace = isTagOnly;
            request.Write.InPlaceOnly = isTagOnly;
            WorkerReply reply;
            try {
                reply = AskWorker(MediaInput::FromBytes(bytes), request, cancellation);
            } catch (const MediaLoadError&) {
                return CustomTranscodeResult::MetadataRotationError;
            }
            // A turn that would cost the file something else is refused, and says why.
            if (!reply.Refusal.isEmpty())
                throw MediaLoadError(CustomMediaIOError::Other, reply.Refusal.toStdString());
            if (reply.Outcome != WorkerReply::State::Done ||
                !reply.KeysDone.contains(QLatin1StringView(PropertyKeys::Orientation))) {
                if (isTagOnly)
                    throw MediaLoadError(CustomMediaIOError::Other,
                                         "The photo's first EXIF block holds no orientation to turn by, so only its "
                                         "pixels can be turned.");
                return CustomTranscodeResult::MetadataRotationError;
            }
            bytes = std::move(reply.Encoded);
        }
        const bool isThumbnailNew = *own == CustomExportImageFormat::Jpeg && options.EmbedThumbnail;
        if (isThumbnailNew)
            EmbedJpegThumbnail(bytes, media, options, cancellation);
        // Held up to the file as the metadata edits are: only the orientation, of every page turned, and the thumbnail
        // may differ.
        if (const QString loses = WhatMetadataWriteLoses(
                original, bytes, {.Keys = keys, .Page = std::nullopt, .IsThumbnailNew = isThumbnailNew});
            !loses.isEmpty())
            throw MediaLoadError(CustomMediaIOError::Other, loses.toStdString());
        output.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return CustomTranscodeResult::Success;
    }
    Input input;
    input.Source = OpenDecoder(media, cancellation);
    input.Info = input.Source->Info(cancellation);
    input.Container = input.Source->Format();
    if (options.FrameIndex >= input.Info.FrameCount)
        throw MediaLoadError::FrameIndexOutOfRange(input.Info.FrameCount);
    DecodeOptions first{.FrameIndex = options.FrameIndex, .ComposeFrames = !options.RawGifFrames};
    if (input.Container == CustomImageContainerFormat::Jpeg)
        first.WantedSize = DecodedSizeFor(input.Info.Size, options.FrameOptions.front(), options.Rendering);
    input.First = std::make_shared<const ImageFrame>(input.Source->Decode(first, cancellation));
    // A TIFF-like file's metadata is read in a worker, which only an output that keeps it asks for.
    if (options.PreserveMetadata != CustomPreserveMetadataOption::None)
        input.Metadata = input.Source->Metadata();
    if (input.Container == CustomImageContainerFormat::Jpeg)
        input.Quality = EstimateJpegQuality(media);
    Transcode(input, options, output, cancellation);
    return CustomTranscodeResult::Success;
}

void TranscodeFrameWithOptions(ImageFramePtr frame, const CustomExportOptions& options, EncoderOutput& output,
                               const CancellationToken& cancellation) {
    Input input;
    input.First = std::move(frame);
    input.Info.Size = input.First->FullSize;
    Transcode(input, options, output, cancellation);
}

} // namespace Vistaloom
