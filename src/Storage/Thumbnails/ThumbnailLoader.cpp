/*
 * Runs the makers of thumbnails on the pool and writes what they return into the request.
 * `LoadForFile` and `LoadForFolder` only choose a maker and a timeout; both hand over to `Fill`,
 * which copies the request for the worker, waits, and touches the shared request again only after
 * the wait. Failures and cancellations of the worker travel back as values, and a cancelled load
 * leaves the request as it was.
 */
#include "Storage/Thumbnails/ThumbnailLoader.h"

#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/Delay.h"
#include "Platform/Pool.h"
#include "Storage/Thumbnails/AnimatedThumbnail.h"
#include "Storage/Thumbnails/MakeThumbnail.h"

namespace Vistaloom::ThumbnailLoader {

namespace {

using Maker = std::function<MadeThumbnail(const LoadThumbnailData&, const CancellationToken&)>;

bool WantsAnimation(const std::filesystem::path& file, const LoadThumbnailData& request) {
    const auto* type = FileTypeHelper::GetFileType(file.native());
    return request.PreserveAnimatedBitmaps && request.FrameIndex == 0 && type && type->CanonicalExtension == ".gif";
}

// The arguments are taken by value because the coroutine goes on after its caller's own variables
// may be gone.
Task<CustomMediaLoadResult> Fill(LoadThumbnailDataPtr request, Maker make, std::optional<TimeSpan> timeout,
                                 std::filesystem::path path, CancellationToken cancellation) {
    // The worker's copy leaves out what belongs to this thread.
    LoadThumbnailData wanted = *request;
    wanted.Animation.reset();

    // A source of its own lets a timeout stop this attempt without cancelling the caller's token.
    // The link passes cancellation on in the other direction.
    const BasicCancellationObject attempt;
    const auto link = cancellation.OnCanceled([attempt] { attempt.Cancel(); });
    MadeThumbnail made;
    CustomMediaLoadResult result;
    try {
        // As a value, since the failure of a worker that is no longer waited for would be logged as unhandled.
        auto work =
            RunOnPool([make, wanted, token = attempt.Token()]() -> std::pair<MadeThumbnail, CustomMediaLoadResult> {
                try {
                    return {make(wanted, token), {}};
                } catch (...) {
                    return {{}, CustomMediaLoadResult::FromException(std::current_exception())};
                }
            });
        std::tie(made, result) = co_await CancelOperationAndReturnAfterTimeout(
            std::move(work), attempt, timeout.value_or(TimeSpan()).ToMilliseconds());
    } catch (const OperationCanceled&) {
        // The worker's exceptions arrive as values, so this one comes from the wait itself. It is
        // reported as a missing thumbnail, not as a cancellation, and the request is still filled
        // in below.
        result = CustomMediaLoadResult::FromError(NoSystemThumbnail());
    }

    // The request may have been made again, and filled, since this load was withdrawn.
    if (result.IsCanceled())
        co_return result;
    // After a failure `made` is empty, so this clears an image left by an earlier load.
    request->ImageSource = made.Image;
    request->Animation.reset();
    if (made.IsAnimated && WantsAnimation(path, wanted))
        request->Animation = std::make_shared<AnimatedThumbnail>(path, made.Image, GetThumbnailRenderOptions(wanted));
    co_return result;
}

} // namespace

bool GetPreferSystemThumbnail(const std::filesystem::path& file, const LoadThumbnailData& request) {
    // Comes first, even for `SystemOnly`, because only `MakeThumbnail` reports that an image is
    // animated.
    if (WantsAnimation(file, request))
        return false;
    return FileTypeHelper::IsVideo(file) || request.ThumbnailType == CustomThumbnailType::SystemOnly ||
           request.ThumbnailType == CustomThumbnailType::SystemWithFallback;
}

Task<CustomMediaLoadResult> LoadForFile(std::filesystem::path file, std::optional<PixelSize> dimensions,
                                        LoadThumbnailDataPtr request, bool useSystemThumbnail,
                                        CancellationToken cancellation) {
    const auto timeout = useSystemThumbnail ? request->SystemThumbnailTimeout : std::nullopt;
    // Takes its request by value, so that the changes for an animation stay out of the copy that
    // `Fill` uses afterwards.
    const auto make = [=](LoadThumbnailData wanted, const CancellationToken& token) {
        if (useSystemThumbnail)
            return MakeSystemThumbnail(file, dimensions, wanted, token);
        // An animation plays on its whole canvas.
        if (WantsAnimation(file, wanted)) {
            // Unequal flags say that the size is meant for the canvas that is returned, so
            // `MakeThumbnail` corrects nothing.
            wanted.ReturnComposedFrame = true;
            wanted.DimensionsApplyToFrame = false;
        }
        return MakeThumbnail(file, wanted, token);
    };
    return Fill(std::move(request), make, timeout, file, cancellation);
}

Task<CustomMediaLoadResult> LoadForFolder(std::filesystem::path folder, LoadThumbnailDataPtr request,
                                          bool useSystemThumbnail, CancellationToken cancellation) {
    const auto make = [=](const LoadThumbnailData& wanted, const CancellationToken& token) {
        // Thrown on the worker, where `Fill` turns it into an ordinary error result.
        if (!useSystemThumbnail)
            throw NoSystemThumbnail();
        return MakeFolderThumbnail(folder, wanted, token);
    };
    return Fill(std::move(request), make, std::nullopt, folder, cancellation);
}

} // namespace Vistaloom::ThumbnailLoader
