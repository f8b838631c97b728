// Whether a request may start beside those that are running.
#pragma once

#include "Storage/Loading/FileLoadRequest.h"

namespace Vistaloom {

class MediaMemoryBudget;

namespace FileLoadLimits {

/// The first load of a lane is never refused; further ones need room under the lane's limit and, for pixels, in memory.
bool Admits(const FileLoadRequest& request, LoadPreviewOption preview, const FileLoadRequestList& running,
            const MediaMemoryBudget& budget);

} // namespace FileLoadLimits
} // namespace Vistaloom
