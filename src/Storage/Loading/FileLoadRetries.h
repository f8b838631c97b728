// What becomes of a request that has failed: another kind of thumbnail, the system's stand-in for an image, another
// try, or nothing.
#pragma once

#include "Storage/Loading/FileLoadRequest.h"

#include <chrono>

namespace Vistaloom::FileLoadRetries {

/// Announces that a thumbnail request is to try its other kind, and switches it unless a listener objects.
using ThumbnailSwitch = std::function<bool(FileLoadRequest&)>;

/// Readies the request for another attempt and says how long that should wait, or gives nothing if the error stands.
std::optional<std::chrono::milliseconds> Prepare(FileLoadRequest& request, const CustomFileDataLoadResult& failure,
                                                 bool disableParallelFileReads, const ThumbnailSwitch& trySwitch);

} // namespace Vistaloom::FileLoadRetries
