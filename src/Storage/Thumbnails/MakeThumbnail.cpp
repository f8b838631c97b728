/*
 * Makes a still thumbnail from a file in two steps: a decoder yields a frame about as large as
 * needed, and `RenderThumbnail` then scales it to the exact size and manages its colours.
 * `MakeThumbnail` decodes the file itself and honours the frame, position and precision that the
 * request names. The system and folder variants settle on one side length first and meet in
 * `MakeWithinSquare`, which also draws on the desktop's cache. A size travels as a `QSize` in
 * which 0 marks a free side, until `CompleteSize` fills it in.
 */
#include "Storage/Thumbnails/MakeThumbnail.h"

#include "Foundation/MediaMathHelper.h"
#include "Foundation/StringWithNumbersComparer.h"
#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Codecs/VideoStill.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Render/ImageRenderer.h"
#include "MediaSources/SystemThumbnailCache.h"
#include "Platform/FolderListing.h"
#include "Platform/PathText.h"

namespace Vistaloom {

namespace {

constexpr int maxSystemThumbnailSize = 1600;
/// For a request that names no size.
constexpr int defaultSystemThumbnailSize = 256;
/// How many of a folder's files are tried before it goes without a thumbnail.
constexpr std::size_t maxFolderCandidates = 4;

/// A side of 0 is free.
QSize WantedSize(const LoadThumbnailData& request) {
    // A side that is missing or negative becomes 0 and so counts as free, and one beyond `MaxSide`
    // is cut to it.
    return {std::clamp(request.Width.value_or(0), 0, PixelBuffer::MaxSide),
            std::clamp(request.Height.value_or(0), 0, PixelBuffer::MaxSide)};
}

/// Fills in the free sides of `wanted`, without going beyond the picture's own size.
QSize CompleteSize(QSize wanted, QSize picture) {
    // Both sides end between 1 and the picture's own, so a very narrow picture still gives an
    // image of at least one pixel across. The picture must not be empty, since `std::clamp` needs
    // its lower bound to be no higher than its upper one.
    const PixelSize size =
        MediaMathHelper::ComputeThumbnailDimensions(wanted.width(), wanted.height(), picture.width(), picture.height());
    return {static_cast<int>(std::clamp<std::uint32_t>(size.Width, 1, picture.width())),
            static_cast<int>(std::clamp<std::uint32_t>(size.Height, 1, picture.height()))};
}

/// The size may be meant for a frame's own rectangle while its canvas is returned, or the other way round.
QSize CorrectForFrame(QSize wanted, const MediaInput& input, const LoadThumbnailData& request,
                      const CancellationToken& cancellation) {
    // An empty size is raised to 1 by 1, because `meant` is divided by below.
    const auto sizeOf = [&](bool composed) {
        return GetCommonImageMetadata(input, request.FrameIndex, composed, cancellation).Size.expandedTo({1, 1});
    };
    // With both flags set, the canvas is returned but the size is meant for the frame's rectangle.
    // If the canvas is 400 wide and the rectangle 200, a wanted width of 100 becomes 200, at which
    // the rectangle within the canvas is 100 wide. A free side stays 0.
    const QSizeF returned = sizeOf(request.ReturnComposedFrame), meant = sizeOf(!request.DimensionsApplyToFrame);
    const auto scale = [](int side, double factor) {
        return side ? static_cast<int>(std::clamp<double>(std::nearbyint(side * factor), 1, PixelBuffer::MaxSide)) : 0;
    };
    return {scale(wanted.width(), returned.width() / meant.width()),
            scale(wanted.height(), returned.height() / meant.height())};
}

// Reduces the request to the one number that the cache and the square need, the longer side. If
// the wanted size works out as 200 by 400, the result is 400.
int SystemThumbnailSize(const std::filesystem::path& file, std::optional<PixelSize> dimensions,
                        const LoadThumbnailData& request, const CancellationToken& cancellation) {
    QSize wanted = WantedSize(request);
    if (wanted.isNull())
        return defaultSystemThumbnailSize;

    // The file's properties are read only when they matter: one side is free, the caller brought
    // no dimensions, and the file is no video. With both sides given the proportions are not
    // needed for this.
    if (wanted.isEmpty() && !dimensions && !FileTypeHelper::IsVideo(file)) {
        const auto read =
            ReadMediaProperties(file, {PropertyKeys::HorizontalSize, PropertyKeys::VerticalSize}, cancellation);
        dimensions = {PropertyKeys::HorizontalSize.Get(read).value_or(0),
                      PropertyKeys::VerticalSize.Get(read).value_or(0)};
    }
    const PixelSize picture = dimensions.value_or(PixelSize());
    const PixelSize size =
        MediaMathHelper::ComputeThumbnailDimensions(wanted.width(), wanted.height(), picture.Width, picture.Height);
    return static_cast<int>(std::min<std::uint32_t>(std::max(size.Width, size.Height), maxSystemThumbnailSize));
}

// Tries the sources in order: a cached thumbnail that covers the size, the file itself, then the
// largest cached one even if it is too small. Only a `MediaLoadError` leads on to the next source.
ImageFramePtr DecodeSystemFrame(const std::filesystem::path& file, int size, const CancellationToken& cancellation) {
    try {
        if (const auto cached = SystemThumbnailCache::FindCovering(file, size))
            return DecodeImage(*cached, {}, cancellation).Frame;
    } catch (const MediaLoadError&) {
        // A damaged entry of the cache is no reason to go without.
    }

    // Stands outside the `try`, so a file that cannot be opened fails here without the fallback to
    // a smaller cached thumbnail.
    const auto input = MediaInput::Open(file);
    const QSize square(size, size);
    try {
        if (FileTypeHelper::IsVideo(file))
            return DecodeVideoStill(input, {.WantedSize = square, .FitWithinWantedSize = true}, cancellation);
        const DecodeOptions options{
            .WantedSize = square,
            .FitWithinWantedSize = true,
            .UsePreviewIfLargeEnough = true,
            .AllowHighPrecision = false,
        };
        return DecodeImage(input, options, cancellation).Frame;
    } catch (const MediaLoadError&) {
        // Another program may have understood the file.
        if (const auto smaller = SystemThumbnailCache::FindLargest(file))
            return DecodeImage(*smaller, {}, cancellation).Frame;
        // Passes on the decoder's own error, which says more than that the cache was empty.
        throw;
    }
}

MadeThumbnail MakeWithinSquare(const std::filesystem::path& file, int size, const LoadThumbnailData& request,
                               const CancellationToken& cancellation) {
    const auto frame = DecodeSystemFrame(file, size, cancellation);
    const QSize picture = frame->FullSize;
    // Fixes the longer side and leaves the other free. For a size of 256, a picture of 4000 by
    // 3000 comes out as 256 by 192, and one of 100 by 80 keeps its size, as `CompleteSize` does
    // not enlarge.
    const QSize longerSide = picture.width() >= picture.height() ? QSize(size, 0) : QSize(0, size);
    // `IsAnimated` keeps its default of false, so no thumbnail made this way is ever played.
    return {
        RenderThumbnail(frame, CompleteSize(longerSide, picture), GetThumbnailRenderOptions(request), cancellation)};
}

CustomImageInterpolationMode ToInterpolationMode(ThumbnailInterpolationMode mode) {
    switch (mode) {
    case ThumbnailInterpolationMode::NearestNeighbor: return CustomImageInterpolationMode::NearestNeighbor;
    case ThumbnailInterpolationMode::Linear: return CustomImageInterpolationMode::Linear;
    case ThumbnailInterpolationMode::Cubic: return CustomImageInterpolationMode::Cubic;
    case ThumbnailInterpolationMode::HighQualityCubic: return CustomImageInterpolationMode::HighQualityCubic;
    // Like Fant's filter, this one averages all that an output pixel covers.
    default: return CustomImageInterpolationMode::Anisotropic;
    }
}

} // namespace

MadeThumbnail MakeThumbnail(const std::filesystem::path& file, const LoadThumbnailData& request,
                            const CancellationToken& cancellation) {
    const auto input = MediaInput::Open(file);
    const auto* type = FileTypeHelper::GetFileType(file.native());
    // Affects only the decoding. A wanted width of 200 is decoded for 400 and still rendered at
    // 200, and a free side stays 0 when doubled.
    const int oversampling = request.DoNotTranscodeToSaveSpace ? 2 : 1;
    QSize wanted = WantedSize(request);

    ImageFramePtr frame;
    bool isAnimated = false;
    if (type && type->FileClass == CustomFileClass::Video) {
        const VideoStillOptions options{
            .Position = request.MediaPlaybackPosition.value_or(TimeSpan()),
            .IsPositionFromEnd = request.IsMediaPlaybackPositionFromEnd,
            .WantedSize = wanted * oversampling,
        };
        frame = DecodeVideoStill(input, options, cancellation);
    } else {
        // The two flags count in opposite directions: equal values mean that the size and the
        // returned image refer to different rectangles. The corrected size replaces `wanted`, so
        // that the decoding and the final rendering agree.
        if (type && type->FramesCanBeComposed && request.DimensionsApplyToFrame == request.ReturnComposedFrame)
            wanted = CorrectForFrame(wanted, input, request, cancellation);
        const DecodeOptions options{
            .FrameIndex = request.FrameIndex,
            .ComposeFrames = request.ReturnComposedFrame,
            .WantedSize = wanted * oversampling,
            .UsePreviewIfLargeEnough = request.UseRawPreviews && type && type->FileClass == CustomFileClass::RawImage,
            .AllowHighPrecision = request.EnableHighPrecision,
            .LoadColorProfile = request.InputImageUseEmbeddedProfile,
        };
        const DecodedImage image = DecodeImage(input, options, cancellation);
        frame = image.Frame;
        isAnimated = image.Info.AnimationInfo.has_value();
    }

    // Uses `wanted` without the oversampling, and the full size of the picture rather than that of
    // the decoded pixels as the upper limit.
    const QSize size = CompleteSize(wanted, frame->FullSize);
    return {RenderThumbnail(frame, size, GetThumbnailRenderOptions(request), cancellation), isAnimated};
}

MadeThumbnail MakeSystemThumbnail(const std::filesystem::path& file, std::optional<PixelSize> dimensions,
                                  const LoadThumbnailData& request, const CancellationToken& cancellation) {
    return MakeWithinSquare(file, SystemThumbnailSize(file, dimensions, request, cancellation), request, cancellation);
}

MadeThumbnail MakeFolderThumbnail(const std::filesystem::path& folder, const LoadThumbnailData& request,
                                  const CancellationToken& cancellation) {
    const FolderListing listing = ListFolder(
        folder, [](std::string_view name) { return !IsHiddenName(name) && FileTypeHelper::GetFileType(name); });
    // Other outcomes go on with whatever files were listed; if there are none, the search ends in
    // `NoSystemThumbnail`.
    if (listing.Result == FolderListing::Outcome::NotFound)
        throw MediaLoadError::FromErrno(ENOENT);

    // The first few in name order, by their sort keys.
    std::multimap<std::string, std::string_view> candidates;
    for (const std::string& name : listing.Files) {
        cancellation.ThrowIfCancellationRequested();
        // The map holds views into `listing.Files`, so `listing` has to outlive it. A multimap
        // keeps names whose sort keys are equal.
        candidates.emplace(StringWithNumbersComparer::GetSortKey(ToDisplayText(name)), name);
        // Dropping the last key after each insertion keeps the four lowest without sorting the
        // whole folder: a fifth name pushes out the highest of the five, which may be itself.
        if (candidates.size() > maxFolderCandidates)
            candidates.erase(std::prev(candidates.end()));
    }

    const QSize wanted = WantedSize(request);
    // A folder has no proportions to fill a free side from, so the longer of the given sides
    // counts: 200 by 0 gives 200.
    const int size = wanted.isNull() ? defaultSystemThumbnailSize
                                     : std::min(std::max(wanted.width(), wanted.height()), maxSystemThumbnailSize);
    for (const auto& [key, name] : candidates) {
        try {
            return MakeWithinSquare(folder / name, size, request, cancellation);
        } catch (const MediaLoadError&) {
            // The next one may do.
        }
    }
    // Reached when the folder has no suitable file or when each candidate has failed.
    throw NoSystemThumbnail();
}

ImageCanvasProcessingOptions GetThumbnailRenderOptions(const LoadThumbnailData& request) {
    ImageCanvasProcessingOptions options{
        .InterpolationMode = ToInterpolationMode(request.InterpolationMode),
        .InputImageUseEmbeddedProfile = request.InputImageUseEmbeddedProfile,
        .CustomInputImageColorProfile = request.InputImageFallbackColorProfile,
        .DisplayColorProfile = request.OutputColorProfile,
    };
    // The option changes only together with a profile. Null leaves the default, which stands for
    // sRGB, and the same goes for the output below.
    if (request.InputImageFallbackColorProfile)
        options.InputImageFallbackColorSpace.Option = ImageFallbackColorSpace::Custom;
    if (request.OutputColorProfile)
        options.DisplayColorProfileOption.Option = DisplayColorProfileOption::Custom;
    return options;
}

// Returned rather than thrown, so that one caller can throw it and another can turn it into a
// result.
MediaLoadError NoSystemThumbnail() {
    return {CustomMediaIOError::Other, "No system thumbnail found."};
}

} // namespace Vistaloom
