// Changes the container tags of videos. TagLib writes them in a codec worker, into a copy of the file beside it that
// is committed in one step with every key done, so a failure, a kill or a full disk leaves the video as it was. Blocks,
// so it belongs on the pool.
#pragma once

#include "ExportEngine/ModifyImageMetadataHelper.h"

namespace Vistaloom::ModifyVideoMetadataHelper {

/// The keys now written or removed in the file; keys that do not begin with "System." are skipped, and a key the
/// container cannot hold is left out while the others are committed. Nothing for a file that is not a video. Throws
/// FileError when the file or its copy cannot be written, a full disk say, leaving the video as it was.
MetadataKeySet ModifyVideoMetadata(const std::filesystem::path& file, const PropertyMap& propertiesToSet,
                                   const std::vector<std::string>& propertiesToRemove,
                                   const CancellationToken& cancellation = {});

} // namespace Vistaloom::ModifyVideoMetadataHelper
