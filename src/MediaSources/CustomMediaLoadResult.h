// How the load of a medium went. Failures travel as these values; none of them is thrown.
#pragma once

#include "Imaging/Core/MediaLoadError.h"

#include <QString>

#include <exception>
#include <memory>

namespace Vistaloom {

enum class CustomMediaLoadResultType { Success, Error, Canceled };

/// The detail of a failure.
struct CustomMediaException {
    /// The system's error number, when the failure was the system's.
    std::optional<int> Code;
    QString Message;
    /// The failure is that of a stand-in for a medium that had failed already, and has no cause of its own.
    bool IsFallbackException = false;

    bool operator==(const CustomMediaException&) const = default;
};

struct CustomMediaIOErrorWithDetail {
    std::optional<CustomMediaIOError> Error;
    std::optional<CustomMediaException> DetailedException;

    bool operator==(const CustomMediaIOErrorWithDetail&) const = default;
};

struct CustomMediaLoadResult : CustomMediaIOErrorWithDetail {
    CustomMediaLoadResultType ResultType = CustomMediaLoadResultType::Success;
    /// The file could be read but not decoded, so the desktop's thumbnail of it may stand in.
    bool SuggestTrySystemFallbackMediaType = false;

    static CustomMediaLoadResult Canceled();
    static CustomMediaLoadResult FromError(const MediaLoadError& error);
    /// `OperationCanceled` gives `Canceled`, and anything else an error of the kind that it stands for.
    static CustomMediaLoadResult FromException(const std::exception_ptr& exception);

    bool IsSuccess() const { return ResultType == CustomMediaLoadResultType::Success; }
    bool IsError() const { return ResultType == CustomMediaLoadResultType::Error; }
    bool IsCanceled() const { return ResultType == CustomMediaLoadResultType::Canceled; }
};

/// There is a source exactly when the load succeeded.
template <typename Source>
struct CustomMediaSourceWithLoadResult {
    std::shared_ptr<Source> MediaSource;
    CustomMediaLoadResult LoadResult;
};

/// What chooses the message shown in place of a file that failed to load.
struct CustomMediaSourceLoadInfo {
    QString FileExtension;
    std::optional<CustomMediaIOError> Error;
    std::optional<CustomMediaException> DetailedException;

    bool operator==(const CustomMediaSourceLoadInfo&) const = default;
};

enum class MediaPlayerError { Unknown, Aborted, NetworkError, DecodingError, SourceNotSupported };

/// A failure of the video player, after its source had loaded.
struct CustomMediaFailedError {
    std::optional<MediaPlayerError> Error;
    std::optional<CustomMediaException> DetailedException;

    bool operator==(const CustomMediaFailedError&) const = default;
};

} // namespace Vistaloom
