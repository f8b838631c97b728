// The index of pictures that a multi-picture JPEG keeps in an APP2 segment named "MPF": a TIFF structure whose entry
// 0xB002 lists each picture's size and where it starts, counted from the structure's own header (0 for the first
// picture, the file itself). Read for the metadata editor, which keeps those offsets true when what lies between the
// index and the pictures moves, and for the check of its result. Any thread.
#pragma once

#include "Imaging/Codecs/Formats/JpegSegments.h"

#include <vector>

namespace Vistaloom {

struct MultiPictureIndex {
    struct Picture {
        /// Where the picture's offset stands in the file, four bytes in the index's byte order.
        std::uint64_t OffsetAt = 0;
        std::uint32_t Offset = 0;
        std::uint32_t Size = 0;
    };

    /// The segment that holds the index.
    JpegSegment Segment;
    /// Where the structure's header stands in the file, from which the offsets count.
    std::uint64_t HeaderAt = 0;
    bool IsBigEndian = false;
    std::vector<Picture> Pictures;

    /// Where the picture starts in the file; nothing for the first, which is the file.
    std::optional<std::uint64_t> StartOf(const Picture& picture) const {
        return picture.Offset == 0 ? std::nullopt : std::optional(HeaderAt + picture.Offset);
    }
};

/// The index of the first such segment before the first scan; nothing where there is none or it cannot be read.
std::optional<MultiPictureIndex> ReadMultiPictureIndex(const QByteArray& jpeg);

} // namespace Vistaloom
