// The thumbnails that file managers leave in the user's cache, as the freedesktop.org standard lays them out. They are
// only read, never written. Blocks; any thread.
#pragma once

#include "Imaging/Codecs/MediaInput.h"

#include <optional>

namespace Vistaloom::SystemThumbnailCache {

/// The smallest thumbnail that is up to date and was made for a square of at least `size` pixels.
std::optional<MediaInput> FindCovering(const std::filesystem::path& file, int size);
/// The largest that is up to date.
std::optional<MediaInput> FindLargest(const std::filesystem::path& file);

} // namespace Vistaloom::SystemThumbnailCache
