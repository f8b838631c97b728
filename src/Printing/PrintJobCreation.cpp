/*
 * Turns a list of files and a print profile into a print job, and draws the job's images when a
 * page asks for them. CreatePrintJob loads the files' properties, splits files into frames where
 * the profile wants that, copies the page settings and makes each image through
 * GetCustomPrintJobImage. That renders nothing: it records size, crop and turn for the page
 * layout, and gives a PrintImageRenderer options without them. Each later Render sends its own
 * copy of those options to the pool, where RenderPixels returns pixels or a reason.
 */
#include "Printing/PrintJobCreation.h"

#include "ExportEngine/ExportComponentOptions.h"
#include "ExportEngine/ExportGeometry.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Codecs/VideoStill.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Effects/EffectSnapshot.h"
#include "Imaging/Render/ImageRenderer.h"
#include "Platform/Pool.h"
#include "Platform/StorageItem.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"

#include <QSet>

#include <cmath>

namespace Vistaloom {
namespace {

ImageFramePtr DecodeFrame(const std::filesystem::path& file, const ExportImageOptions& options,
                          const CancellationToken& cancellation) {
    const MediaInput input = MediaInput::Open(file);
    if (FileTypeHelper::IsVideo(file))
        return DecodeVideoStill(
            input,
            {.Position = options.VideoTime.value_or(TimeSpan()), .IsPositionFromEnd = options.IsVideoTimeFromEnd},
            cancellation);
    const std::unique_ptr<Decoder> decoder = OpenDecoder(input, cancellation);
    return std::make_shared<const ImageFrame>(decoder->Decode(
        {.FrameIndex = options.FrameIndex.value_or(0), .ComposeFrames = !options.RawGifFrames}, cancellation));
}

/// Whether pixels in this space can go to the page as they are: an RGB space with a curve, as 8 bits carry.
bool KeepsItsNumbers(const ColorProfilePtr& profile) {
    // A missing profile, a space other than RGB and a linear one all answer false, and
    // RenderPixels then turns to sRGB. Linear values in 8 bits leave too few steps in the shadows.
    return profile && profile->Model() == ColorModel::Rgb && !profile->IsLinear();
}

const QString cannotDrawText = QStringLiteral("The image could not be drawn.");

/// Why a file could not be read, in the program's words.
QString ReasonOf(const MediaLoadError& error) {
    if (error.Kind() == CustomMediaIOError::NotFound)
        return QStringLiteral("The file or folder could not be found.");
    // The error's own text is made a sentence: "Bad header" becomes "Bad header.", and blank text
    // falls back to the general reason, so that a failure has words to show.
    const QString text = QString::fromUtf8(error.what()).trimmed();
    if (text.isEmpty())
        return cannotDrawText;
    return text.endsWith('.') ? text : text + '.';
}

/// On the pool, with effects that are its own. No pixels when the render fails; throws only when cancelled.
RenderedPrintImage RenderPixels(const std::filesystem::path& file, const ExportImageOptions& options,
                                std::shared_ptr<CombinedExtraEffectData> effects,
                                const CancellationToken& cancellation) {
    try {
        const ImageFramePtr frame = DecodeFrame(file, options, cancellation);
        const std::optional<TimeSpan> standIn = frame->StandInVideoTime;
        // A file that stops short prints as the viewer shows it: its rows as far as they go, at the picture's size.
        const QSize full = frame->FullSize;
        if (full.isEmpty())
            return {nullptr, cannotDrawText};
        const auto side = [](std::optional<double> value) {
            return value ? std::optional(static_cast<std::uint32_t>(*value)) : std::nullopt;
        };
        // The size is settled again from the decoded picture, because the size that the job was
        // told may be unknown or differ from it.
        const QSize size = PrintImageRenderer::RenderSize(full, side(options.OutputWidth), side(options.OutputHeight));
        // Four bytes a pixel, counted in 64 bits: 40000 by 30000 pixels make 4,800,000,000 bytes,
        // which would overflow 32. The refusal comes after decoding but before the output is
        // rendered.
        if (std::uint64_t{4} * size.width() * size.height() > PixelBuffer::AllowedBytes())
            return {nullptr, QStringLiteral("The image is too large to print.")};

        ImageCanvasProcessingOptions rendering = RenderingOf(options, EffectsOf(std::move(effects), cancellation));
        rendering.ProcessingTarget = ImageProcessingTarget::Image;
        rendering.RenderToHighBitDepth = false;
        using enum OutputImageColorProfileOption;
        const auto toSrgb = [&rendering] {
            rendering.OutputImageColorProfileOption = {BuiltIn, BuiltInColorSpaceSetting::Srgb};
            rendering.CustomOutputImageColorProfile = nullptr;
        };
        // A page is written without a profile, so its numbers are sRGB unless the user named the space.
        const auto option = rendering.OutputImageColorProfileOption.Option;
        if (option != Custom && option != BuiltIn)
            toSrgb();
        const auto pyramid = std::make_shared<const ImagePyramid>(frame);
        const Matrix3x2 transform =
            Matrix3x2::CreateScale(double(size.width()) / full.width(), double(size.height()) / full.height());
        const QRect area(QPoint(), size);
        // `option` was copied before toSrgb could change it, so this runs only for a space that
        // the user named. The profile that such a choice comes to is read from a render's result,
        // hence a probe of one pixel before the full area is rendered.
        if (option == Custom || option == BuiltIn) {
            const RenderedImage probe = RenderImage(pyramid, rendering, transform, QRect(0, 0, 1, 1), cancellation);
            if (!KeepsItsNumbers(probe.RenderedColorSpaceProperties.ComputedOutputColorProfile))
                toSrgb();
        }
        RenderedImage rendered = RenderImage(pyramid, rendering, transform, area, cancellation);
        if (rendered.Image.isNull())
            return {nullptr, cannotDrawText};
        if (rendered.Image.format() != QImage::Format_ARGB32_Premultiplied)
            rendered.Image.convertTo(QImage::Format_ARGB32_Premultiplied);
        return {std::make_shared<const QImage>(std::move(rendered.Image)), {}, standIn};
    } catch (const OperationCanceled&) {
        // A cancel must leave as an exception; turned into a result, it would tell the user that
        // the image could not be drawn.
        throw;
    } catch (const MediaLoadError& error) {
        LogLibraryDetail(error);
        return {nullptr, ReasonOf(error)};
    } catch (const std::exception&) {
        return {nullptr, cannotDrawText};
    }
}

Task<RenderedPrintImage> RenderOnPool(std::filesystem::path file, ExportImageOptionsPtr options,
                                      CancellationToken cancellation) {
    // Each render loads its own copy of the effects' assets.
    auto effects = PrivateEffects(*options);
    // The lambda holds the path, options and effects by value, so the renderer may go while it
    // runs. The effects are moved on into RenderPixels, which makes the lambda good for one call.
    co_return co_await RunOnPool([file, options, effects = std::move(effects), cancellation]() mutable {
        return RenderPixels(file, *options, std::move(effects), cancellation);
    });
}

/// A copy that shares nothing that its source's owner may change: the effect chain is copied too.
std::shared_ptr<const ExportImageOptions> OwnCopy(const ExportImageOptions& options) {
    const ExportImageOptionsPtr copy = options.Clone();
    copy->CombinedExtraEffectData = PrivateEffects(options);
    return copy;
}

} // namespace

PrintImageRenderer::PrintImageRenderer(std::filesystem::path file, Size sourceSize, const ExportImageOptions& options)
    : file(std::move(file)), sourceSize(sourceSize), options(OwnCopy(options)) {}

// Settles a render's size without going above the source. For a source of 6000 by 4000, a width of
// 1800 alone gives 1800 by 1200, while 9000 by 2000 loses its width and gives 3000 by 2000. An
// empty source returns early, which also keeps the ratio from dividing by zero.
QSize PrintImageRenderer::RenderSize(QSize sourceSize, std::optional<std::uint32_t> width,
                                     std::optional<std::uint32_t> height) {
    if (sourceSize.isEmpty())
        return {};
    // Nothing renders larger than itself.
    if (width && (*width > std::uint32_t(sourceSize.width()) || *width == 0))
        width.reset();
    if (height && (*height > std::uint32_t(sourceSize.height()) || *height == 0))
        height.reset();
    const double ratio = double(sourceSize.width()) / sourceSize.height();
    // A very long picture can round to nothing: 5000 by 10 at a width of 100 comes to a height of
    // 0.2, which is raised to 1.
    const auto atLeastOne = [](double length) { return std::max(1, static_cast<int>(std::nearbyint(length))); };
    if (width && height)
        return {int(*width), int(*height)};
    if (width)
        return {int(*width), atLeastOne(*width / ratio)};
    if (height)
        return {atLeastOne(*height * ratio), int(*height)};
    return sourceSize;
}

Task<RenderedPrintImage> PrintImageRenderer::Render(std::optional<std::uint32_t> width,
                                                    std::optional<std::uint32_t> height,
                                                    CancellationToken cancellation) const {
    if (file.empty())
        return Task<RenderedPrintImage>::FromResult({nullptr, cannotDrawText});
    // The requested sides, checked against the size the job was told, go with a copy of the options.
    const QSize known(static_cast<int>(sourceSize.Width), static_cast<int>(sourceSize.Height));
    // The stored options serve all renders of this image, so the sides are set on a clone;
    // otherwise renders that overlap could change each other's size.
    const ExportImageOptionsPtr request = options->Clone();
    // Without a known size the sides pass unchecked, and RenderSize holds them against the decoded
    // picture. A side of zero is dropped there too.
    if (!known.isEmpty()) {
        if (width && *width > std::uint32_t(known.width()))
            width.reset();
        if (height && *height > std::uint32_t(known.height()))
            height.reset();
    }
    request->OutputWidth = width ? std::optional<double>(*width) : std::nullopt;
    request->OutputHeight = height ? std::optional<double>(*height) : std::nullopt;
    return RenderOnPool(file, request, std::move(cancellation));
}

namespace CreatePrintJobHelper {

// Keeps the choices of colour space and effects, and clears what the page decides. It works on a
// clone, so GetCustomPrintJobImage can still read the crop and the turn from the options it passed
// in.
ExportImageOptionsPtr RenderOptionsFrom(const ExportImageOptions& baseOptions) {
    ExportImageOptionsPtr options = baseOptions.Clone();
    options->ExportFormat = VirtualExportImageFormat;
    options->EncodingQuality = 1.0F;
    options->PreferPixelFormatWithTransparency = true;
    options->ExportPixelFormat = CustomExportPixelFormat::Auto;
    options->AlwaysCorrectAutoPixelFormatForColorSpace = true;
    options->OutputWidth.reset();
    options->OutputHeight.reset();
    options->OutputScale.reset();
    options->OutputDimensionsScaleOption = ExportResizeScaleOption::Stretch;
    options->InterpolationMode = ExportInterpolationMode::HighQualityCubic;
    options->PreserveMetadata = CustomPreserveMetadataOption::None;
    options->EmbedThumbnail = false;
    options->PngCompression = CustomPngCompression::Automatic;
    options->FrameIndex = baseOptions.FrameIndex.value_or(0);
    // The page paints the job's background; the layout turns and crops.
    options->BackgroundColor = Colors::Transparent;
    // The page takes the crop and the turn from the job image, measured on the whole, unturned
    // picture; pixels already cropped or turned would land in the wrong place.
    options->ExportArea.reset();
    options->ExportAreaRatio.reset();
    options->FlipRotation = {};
    return options;
}

std::uint32_t ReadFrameCount(const std::filesystem::path& file, const CancellationToken& cancellation) {
    try {
        // At least one, so that a file whose count reads as zero still prints. One that cannot be
        // read counts as one too: it stays in the job, and its render tells why.
        return std::max<std::uint32_t>(1, ReadImageInfo(MediaInput::Open(file), cancellation).FrameCount);
    } catch (const OperationCanceled&) {
        throw;
    } catch (const std::exception&) {
        return 1;
    }
}

// The profile's address and the cache's raw pointer are handed on across a wait, and stay valid
// because this coroutine holds both by value. The workspace is a plain pointer, so its owner must
// keep it until the task ends.
Task<CustomPrintJobImageCreationResult> GetCustomPrintJobImage(ExportImageProfile exportProfile,
                                                               CustomFilePtr customFile,
                                                               std::optional<std::uint32_t> frameIndexOverride,
                                                               bool includeImageDpi, CombinedWorkspace* localWorkspace,
                                                               std::shared_ptr<ExportImageOptionsCreationCache> cache) {
    CustomPrintJobImageCreationResult result;
    if (!localWorkspace || !customFile)
        co_return result;
    ExportImageOptionsWithSizeInfo info = co_await ExportImageOptionsFromProfileHelper::GetExportImageOptions(
        localWorkspace, &exportProfile, customFile, frameIndexOverride, 0, true, includeImageDpi, cache.get());
    // Without options the defaults stand in, so the image still gets a renderer. Without a size it
    // keeps (0, 0), which IsUnreadable recognises later.
    const ExportImageOptionsPtr base = info.ExportOptions ? info.ExportOptions : std::make_shared<ExportImageOptions>();
    const Size sourceSize = info.OriginalImageSize.value_or(Size());

    CustomPrintJobImage& image = result.Result;
    image.Name = customFile->File() ? customFile->File()->Name() : QString();
    if (frameIndexOverride)
        image.Name = QString("%1, frame %2").arg(image.Name).arg(*frameIndexOverride + 1);
    image.ImageSize = sourceSize;
    image.ImageDpi = info.ImageDpi.value_or(Point());
    // The crop is taken against the size after the turn, as ImageArea requires: an image of 6000
    // by 4000 turned by 90 degrees is measured as 4000 by 6000.
    image.ImageArea = ExportImageCoreHelper::GetExportArea(
        ExportImageCoreHelper::GetRotatedImageSize(sourceSize, base.get()), base.get());
    image.FlipRotation = base->FlipRotation;
    const StorageFilePtr& file = customFile->File();
    image.Renderer = std::make_shared<const PrintImageRenderer>(file ? file->Path() : std::filesystem::path(),
                                                                sourceSize, *RenderOptionsFrom(*base));
    result.Warnings = std::move(info.Warnings);
    co_return result;
}

// Gives nothing when the workspace is missing, no file is left to print or the user cancels.
// Cancelling is looked at after the properties load and after each image, and a job half made is
// dropped. The entries must be complete before the page settings, since AllOnOnePage counts them.
Task<std::optional<CustomPrintJobCreationResult>>
CreatePrintJob(CustomFileList filesToPrint, std::shared_ptr<const PrintProfile> givenProfile,
               LoadingProgressCallback loadingProgressCallback, ShouldCancel shouldCancel,
               CombinedWorkspace* localWorkspace, std::shared_ptr<ExportImageOptionsCreationCache> cache) {
    if (!localWorkspace || filesToPrint.empty())
        co_return std::nullopt;
    const PrintProfile profile = givenProfile ? *givenProfile : PrintProfile::Default();
    const auto cancelled = [&shouldCancel] { return shouldCancel && shouldCancel(); };

    // The key only tells this job's requests apart from others.
    const auto ownerKey = std::make_shared<char>();
    co_await localWorkspace->Session().FileMediaLoader().LoadAllBasicPropertiesAsync(
        filesToPrint,
        {.Owner = ownerKey.get(), .Priority = CustomFileLoadDataPriority::High, .ShouldCancel = shouldCancel},
        loadingProgressCallback);
    if (cancelled())
        co_return std::nullopt;

    // A file whose properties could not be read, one deleted since it was chosen, stays in the job: its render says
    // why it cannot be drawn, in the preview as in the print.
    CustomFileList printable;
    // Null entries and those without a storage file are left out, because the code below takes a
    // name and a path from each.
    for (const CustomFilePtr& file : filesToPrint)
        if (file && file->File())
            printable.push_back(file);
    if (printable.empty())
        co_return std::nullopt;

    auto job = std::make_shared<CustomPrintJob>();
    job->Name = printable.size() == 1 ? printable.front()->File()->Name() : QString("%1 images").arg(printable.size());

    // One image to print. A file split into three frames gives three entries, with the indexes 0,
    // 1 and 2; an entry without an index leaves the frame to the export options.
    struct Entry {
        CustomFilePtr File;
        std::optional<std::uint32_t> FrameIndexOverride;
    };
    std::vector<Entry> entries;
    const bool framesSeparately = profile.ExportProfile.MultiFrameImage.FrameOption == OutputFrameOption::AllSeparate &&
                                  OutputCustomFileCurrentPropertiesHelper::AreAnyFilesMultiFrame(filesToPrint);
    for (const CustomFilePtr& file : printable) {
        const std::filesystem::path path = file->File()->Path();
        const CanonicalFileExtension* type = FileTypeHelper::GetFileType(path.native());
        std::uint32_t frames = 1;
        // Counting opens the file, so it runs on the pool, and only for types that can hold
        // several frames.
        if (framesSeparately && type && type->CanHaveMultipleFrames)
            frames = co_await RunOnPool([path] { return ReadFrameCount(path); });
        if (frames < 2) {
            entries.push_back({file, std::nullopt});
            continue;
        }
        for (std::uint32_t frame = 0; frame < frames; ++frame)
            entries.push_back({file, frame});
    }

    const PrintSizeProfile& size = profile.PrintSize;
    const double toInches = PrintSetupCoreHelper::GetScaleFactorToInches(size.Units);
    using enum PrintImageOutputDimensionsOption;
    // Either side may be missing and then stays absent in the job. An option other than the two
    // handled here sets neither a size nor a resolution.
    if (size.OutputDimensionsOption == SpecifySize) {
        if (size.PrintWidth)
            job->PrintWidth = *size.PrintWidth * toInches;
        if (size.PrintHeight)
            job->PrintHeight = *size.PrintHeight * toInches;
    } else if (size.OutputDimensionsOption == SpecifyDpi) {
        job->ImageDpi =
            size.ImageDpiOption == PrintImageDpiOption::UseImage ? Point() : size.ImageDpi.value_or(Point());
    }
    job->ScaleOption = size.ScaleOption;
    switch (size.ImagesPerPageOption) {
    case ImagesPerPageOption::Max: job->DesiredImagesPerPage.reset(); break;
    case ImagesPerPageOption::Specify: job->DesiredImagesPerPage = size.SpecifiedImagesPerPage; break;
    case ImagesPerPageOption::MaxDistinct:
        job->DesiredImagesPerPage.reset();
        job->DistinctImagesPerPage = true;
        break;
    case ImagesPerPageOption::AllOnOnePage:
        // Counts frames, not files: a still picture and a file split into three frames make four
        // on the page.
        job->DesiredImagesPerPage = static_cast<std::int32_t>(entries.size());
        break;
    default: job->DesiredImagesPerPage = 1; break;
    }
    // Must follow the switch, whose count it reads. An absent count does not equal 1, so printing
    // as many as fit turns auto-rotation off, while AllOnOnePage with a single entry keeps it.
    job->AutoRotateImages = size.AutoRotateImages && job->DesiredImagesPerPage == 1;
    job->HorizontalAlignment = size.HorizontalAlignment;
    job->VerticalAlignment = size.VerticalAlignment;
    const CustomPrintMargin& margin = size.MinImageMargin;
    job->Margin = CustomPrintMargin(margin.Left * toInches, margin.Top * toInches, margin.Right * toInches,
                                    margin.Bottom * toInches);
    job->MatchPrinterDpi = size.MatchPrinterDpi;
    job->ImageBackgroundColor = ExportPrintCommonCustomFilesCoreHelper::GetBackgroundColorFromExportProfile(
        localWorkspace, &profile.ExportProfile);

    // One cache for the whole job, so that the colour-profile files are read once.
    if (!cache)
        cache = std::make_shared<ExportImageOptionsCreationCache>();
    // The set finds repeats and the list keeps the order in which warnings first came, so one that
    // ten images share is listed once.
    QStringList warnings;
    QSet<QString> taken;
    // True only when the job asks for each image's own resolution: an absent ImageDpi does not
    // equal (0, 0).
    const bool includeImageDpi = job->ImageDpi == Point();
    for (const Entry& entry : entries) {
        // Made one at a time, so that the job's images stand in the order of the entries and the
        // shared cache serves one request at once.
        CustomPrintJobImageCreationResult image = co_await GetCustomPrintJobImage(
            profile.ExportProfile, entry.File, entry.FrameIndexOverride, includeImageDpi, localWorkspace, cache);
        if (cancelled())
            co_return std::nullopt;
        job->Images.push_back(std::move(image.Result));
        if (image.Warnings)
            for (const QString& warning : *image.Warnings)
                if (!taken.contains(warning)) {
                    taken.insert(warning);
                    warnings.append(warning);
                }
    }
    CustomPrintJobCreationResult result{.Result = std::move(job)};
    if (!warnings.isEmpty())
        result.Warnings = std::move(warnings);
    co_return result;
}

} // namespace CreatePrintJobHelper
} // namespace Vistaloom
