#include "MediaSources/PreparedImage.h"

#include "Imaging/Color/ColorProfile.h"
#include "MediaSources/EarlyImageDecode.h"
#include "MediaSources/SystemThumbnailCache.h"
#include "Platform/Delay.h"
#include "Platform/Pool.h"

namespace Vistaloom {

namespace {

using Outcome = CustomMediaSourceWithLoadResult<PreparedImage>;

/// A cached thumbnail that is smaller than this is a worse preview than the one that a raw file embeds.
constexpr int minSystemPreviewSize = 1024;

Outcome Succeeded(PreparedImage image) {
    return {std::make_shared<PreparedImage>(std::move(image))};
}

DecodeOptions ToDecodeOptions(const LoadMediaOptions& options, std::uint32_t frameIndex) {
    return {
        .FrameIndex = frameIndex,
        .FallBackToFirstFrame = true,
        .WantedSize = {std::max(options.DecodePixelWidth.value_or(0), 0),
                       std::max(options.DecodePixelHeight.value_or(0), 0)},
        .Preview = options.PreviewOption,
        .AllowHighPrecision = options.AllowHighPrecisionPixelFormat,
        .LoadColorProfile = options.LoadColorProfile,
    };
}

/// Decoders reduce by halving, which can leave four times the pixels that were wanted, in each of the images that
/// browsing keeps. Enough is left for the window to grow a little.
ImageFramePtr TrimSurplus(ImageFramePtr frame, const DecodeOptions& options, const CancellationToken& cancellation) {
    constexpr double headroom = 1.25;
    constexpr double minBytesSaved = 8 << 20;

    const QSize size = (frame->FullSize * (options.WantedScale(frame->FullSize) * headroom)).expandedTo({1, 1});
    const PixelBuffer& pixels = frame->Pixels;
    const double keptShare = static_cast<double>(size.width()) * size.height() / pixels.Width() / pixels.Height();
    if (static_cast<double>(pixels.ByteCount()) * (1 - keptShare) < minBytesSaved)
        return frame;
    return std::make_shared<const ImageFrame>(ImageFrame{Reduce(pixels, size, cancellation), frame->FullSize,
                                                         frame->Color, frame->OriginalPixelFormatInfo,
                                                         frame->FrameIndex});
}

Outcome DecodeFile(const std::filesystem::path& path, const DecodeOptions& options,
                   const CancellationToken& cancellation) {
    bool wasOpened = false;
    try {
        const auto input = MediaInput::Open(path);
        wasOpened = true;
        return Succeeded(PrepareImage(input, options, cancellation));
    } catch (...) {
        auto result = CustomMediaLoadResult::FromException(std::current_exception());
        result.SuggestTrySystemFallbackMediaType =
            wasOpened &&
            (result.Error == CustomMediaIOError::UnsupportedFormat || result.Error == CustomMediaIOError::Other);
        return {nullptr, result};
    }
}

/// The desktop's thumbnail. Where it has none fit for a first preview, the file's own preview serves; for a file that
/// has already failed to decode there is nothing more to try.
std::optional<PreparedImage> DecodeSystemPreview(const std::filesystem::path& path, CustomMediaSourcePreviewType type,
                                                 const CancellationToken& cancellation) {
    const bool isInitial = type == CustomMediaSourcePreviewType::Initial;
    const auto cached = isInitial ? SystemThumbnailCache::FindCovering(path, minSystemPreviewSize)
                                  : SystemThumbnailCache::FindLargest(path);
    if (!cached && !isInitial)
        return std::nullopt;

    auto image = cached ? PrepareImage(*cached, {}, cancellation)
                        : PrepareImage(MediaInput::Open(path), {.Preview = LoadPreviewOption::Only}, cancellation);
    image.PreviewType = type;
    return image;
}

/// Nothing after any failure, running out of time included.
Task<std::optional<PreparedImage>> LoadSystemPreview(std::filesystem::path path, CustomMediaSourcePreviewType type,
                                                     std::optional<TimeSpan> timeout, CancellationToken cancellation) {
    const BasicCancellationObject attempt;
    const auto link = cancellation.OnCanceled([attempt] { attempt.Cancel(); });
    try {
        auto decode =
            RunOnPool([path, type, token = attempt.Token()] { return DecodeSystemPreview(path, type, token); });
        co_return co_await CancelOperationAndReturnAfterTimeout(std::move(decode), attempt,
                                                                timeout.value_or(TimeSpan()).ToMilliseconds());
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

/// Nothing when the early decode failed, so that the ordinary one reports why.
Task<std::optional<PreparedImage>> FinishEarlyDecode(EarlyImageDecode::Decode decode, CancellationToken cancellation) {
    const auto link = cancellation.OnCanceled([early = decode.Cancellation] { early.Cancel(); });
    co_return co_await std::move(decode.Result);
}

/// Of the formats that decode at a reduced scale, only JPEG does so in a fraction of the time.
std::optional<PreparedImage> DecodeQuickPicture(const std::filesystem::path& path,
                                                const CancellationToken& cancellation) {
    try {
        const auto input = MediaInput::Open(path);
        if (GetImageContainerFormat(input) != CustomImageContainerFormat::Jpeg)
            return std::nullopt;
        // The least scale that serves a single pixel is the least that the format has.
        const DecodeOptions options{.WantedSize = {1, 1}};
        PreparedImage prepared{.Image = DecodeImage(input, options, cancellation),
                               .PreviewType = CustomMediaSourcePreviewType::Initial};
        prepared.Pyramid = std::make_shared<ImagePyramid>(prepared.Image.Frame);
        prepared.Pyramid->Build(cancellation);
        return prepared;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

Task<std::optional<PreparedImage>> LoadQuickPicture(std::filesystem::path path, CancellationToken cancellation) {
    auto picture = co_await RunOnPool([=] { return DecodeQuickPicture(path, cancellation); });
    co_return cancellation.IsCancellationRequested() ? std::nullopt : std::move(picture);
}

PreparedImage PrepareImage(const MediaInput& input, DecodeOptions options, const CancellationToken& cancellation) {
    PreparedImage prepared{.Image = DecodeImage(input, options, cancellation)};
    DecodedImage& image = prepared.Image;

    if (image.Frame->IsPreview) {
        prepared.PreviewType = options.Preview == LoadPreviewOption::Never ? CustomMediaSourcePreviewType::Fallback
                                                                           : CustomMediaSourcePreviewType::Initial;
    } else if (image.FrameSource) {
        // Detail follows zoom for single images only, so an image of several frames has every pixel of each.
        options.WantedSize = image.Options.WantedSize = {0, 0};
        if (image.Frame->IsReduced())
            image = DecodeImage(input, options, cancellation);
    } else if (image.Frame->IsReduced()) {
        prepared.DetailInput = input;
        image.Frame = TrimSurplus(std::move(image.Frame), options, cancellation);
    }

    // Profiles are remembered by their bytes: parsing this one here spares the interface thread.
    if (const auto& profile = image.Frame->Color.IccProfile; !profile.isEmpty())
        ColorProfile::LoadFromBuffer(profile);

    prepared.Pyramid = std::make_shared<ImagePyramid>(image.Frame);
    prepared.Pyramid->Build(cancellation);
    return prepared;
}

Task<Outcome> LoadPreparedImage(std::filesystem::path path, LoadMediaOptions options, std::uint32_t frameIndex,
                                CancellationToken cancellation) {
    const auto failed = [&cancellation](const CustomMediaLoadResult& result) {
        return Outcome{nullptr, cancellation.IsCancellationRequested() ? CustomMediaLoadResult::Canceled() : result};
    };

    if (options.ShouldUseSystemFallbackMediaType) {
        if (auto image = co_await LoadSystemPreview(path, CustomMediaSourcePreviewType::Fallback,
                                                    options.SystemFallbackTimeout, cancellation))
            co_return Succeeded(std::move(*image));
        co_return failed({{CustomMediaIOError::Other, CustomMediaException{.IsFallbackException = true}},
                          CustomMediaLoadResultType::Error});
    }

    if (options.PreviewOption != LoadPreviewOption::Never && options.UseSystemForPreviews) {
        if (auto image = co_await LoadSystemPreview(path, CustomMediaSourcePreviewType::Initial,
                                                    options.SystemPreviewTimeout, cancellation))
            co_return Succeeded(std::move(*image));
        if (options.PreviewOption == LoadPreviewOption::Only)
            co_return failed(CustomMediaLoadResult::FromError(MediaLoadError::PreviewNotSupported()));
    }

    const auto decodeOptions = ToDecodeOptions(options, frameIndex);
    if (auto early = EarlyImageDecode::Adopt(path, decodeOptions)) {
        auto image = co_await FinishEarlyDecode(std::move(*early), cancellation);
        // It was begun before the settings were known, and kept the file's depth.
        if (image && (decodeOptions.AllowHighPrecision || BytesPerSample(image->Image.Frame->Pixels.Format()) == 1))
            co_return Succeeded(std::move(*image));
    }
    co_return co_await RunOnPool([=] { return DecodeFile(path, decodeOptions, cancellation); });
}

} // namespace Vistaloom
