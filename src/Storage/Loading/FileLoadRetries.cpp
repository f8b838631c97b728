#include "Storage/Loading/FileLoadRetries.h"

namespace Vistaloom::FileLoadRetries {

using namespace std::chrono_literals;

namespace {

constexpr int maxBusyReloadTries = 5;
constexpr int maxNormalReloadTries = 1;
constexpr auto waitInterval = 20ms;
constexpr auto maxWaitInterval = 100ms;

bool HasFallbackThumbnail(const FileLoadRequest& request) {
    const ThumbnailLoadingState& state = *request.ThumbnailState;
    return !state.ShouldUseFallbackThumbnailType &&
           request.Item()
               ->GetShouldUseSystemThumbnailAsFallback(*request.ThumbnailData, state.UseSystemThumbnailAsPrimaryType)
               .has_value();
}

/// Leaves alone a load that another request, which shared the failure, has already begun afresh.
void ForgetFailure(const FileLoadRequest& request) {
    if (request.File && request.File->GetLoadState(request.Part) == CustomFileDataLoadState::Loaded)
        request.File->UnloadFileData(request.Part);
}

} // namespace

std::optional<std::chrono::milliseconds> Prepare(FileLoadRequest& request, const CustomFileDataLoadResult& failure,
                                                 bool disableParallelFileReads, const ThumbnailSwitch& trySwitch) {
    const bool isWanted = !request.ShouldCancel();
    if (isWanted && request.ThumbnailState) {
        if (HasFallbackThumbnail(request))
            return trySwitch(request) ? std::optional(0ms) : std::nullopt;
        ++request.ThumbnailState->NumThumbnailLoadTries;
    }
    if (isWanted && failure.SuggestTrySystemFallbackMediaType && !request.PreviousAttemptMediaError) {
        ForgetFailure(request);
        request.PreviousAttemptMediaError = failure;
        return 0ms;
    }

    const bool isBusy = failure.Error == CustomMediaIOError::Busy;
    const int maxTries = isBusy                                       ? maxBusyReloadTries
                         : failure.Error == CustomMediaIOError::Other ? maxNormalReloadTries
                                                                      : 0;
    if (request.NumReloadTries >= maxTries)
        return std::nullopt;

    ForgetFailure(request);
    // The queue ends a request that is no longer wanted.
    if (!isWanted)
        return 0ms;

    // A retry begins again with the first kind of thumbnail, or the file's own decoder.
    if (request.ThumbnailState && request.ThumbnailState->ShouldUseFallbackThumbnailType && !trySwitch(request))
        return std::nullopt;
    request.PreviousAttemptMediaError.reset();

    // Having the file to itself may be all that a load needs, so that is tried without a wait first.
    request.RunsAlone = request.RunsAlone || isBusy;
    const int steps = request.NumReloadTries++ + (request.RunsAlone || disableParallelFileReads ? 0 : 1);
    return std::min(steps * waitInterval, maxWaitInterval);
}

} // namespace Vistaloom::FileLoadRetries
