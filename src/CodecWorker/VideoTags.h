// Where TagLib finds the tags that FFmpeg names: for the video writer, and for the reader's lists, whose items FFmpeg's
// dictionary cannot tell apart.
#pragma once

#include "Imaging/Metadata/MetadataKeyTable.h"

#include <optional>
#include <string_view>
#include <vector>

#include <taglib/tstring.h>

namespace Vistaloom::VideoTags {

/// The item of an MP4 item list that FFmpeg reads under a dictionary name: its own atom where it has one, else a
/// free-form item by that name. The keyed tags of QuickTime ("com.apple.quicktime.") are not items of the list.
std::optional<TagLib::String> Mp4Item(std::string_view name);

/// The attributes of an ASF file that hold a key, as the readers name them; the title and the copyright live in its
/// content description instead.
std::vector<TagLib::String> AsfAttributes(const MetadataKeyCopies& copies);

} // namespace Vistaloom::VideoTags
