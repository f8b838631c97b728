// The check that every metadata write passes before the new file takes the place of the old one: both are read
// here, in the program, apart from the worker that wrote them, and compared as readers see them and as bytes. Only
// what the asked keys hold may differ, and what they held before must be gone from the whole file. It serves every
// format that the program writes metadata into: JPEG, PNG, GIF, TIFF and HEIF. Any thread.
#pragma once

#include "Imaging/Codecs/MediaInput.h"

#include <QString>

#include <optional>
#include <set>
#include <string>

namespace Vistaloom {

struct MetadataWriteAsked {
    /// The keys that were set or removed.
    std::set<std::string, std::less<>> Keys;
    /// The page of a TIFF whose directory they went to; none for every page, as a turn of them all.
    std::optional<std::uint32_t> Page = 0;
    /// A thumbnail was asked for anew: its directory may change.
    bool IsThumbnailNew = false;
};

/// What the rewrite `after` of `before` changes beside the asked keys, in words for the user; empty when nothing
/// does. Refused: an answer of another format; any tag, segment, chunk, block, box, XMP property, Photoshop resource
/// or IPTC data set that changes or moves beside the keys' own; a picture of a JPEG's MPF that no longer stands where
/// MPF says; and an old value of an asked key that is left anywhere in the bytes. Where `before` has no EXIF block,
/// the one made may hold what a block must as well (the resolution, the chroma's positioning, the EXIF version and
/// colour space, the picture's size).
QString WhatMetadataWriteLoses(const MediaInput& before, const MediaInput& after, const MetadataWriteAsked& asked);
QString WhatMetadataWriteLoses(const QByteArray& before, const QByteArray& after, const MetadataWriteAsked& asked);

} // namespace Vistaloom
