/*
 * Finds the first APP2 segment that opens with the MPF prefix, reads the TIFF structure behind it
 * and turns its list of pictures into positions in the whole file. Once that segment is found the
 * search is over: a list that cannot be read gives nothing, and later segments are not tried.
 */
#include "Imaging/Codecs/Formats/MultiPictureIndex.h"

#include "Imaging/Codecs/Formats/TiffDirectory.h"

#include <algorithm>

namespace Vistaloom {
namespace {

// The length is given so that the closing zero belongs to the prefix.
constexpr QByteArrayView prefix("MPF\0", 4);
constexpr std::uint16_t entriesTag = 0xB002;
constexpr std::uint64_t entrySize = 16, sizeInEntry = 4, offsetInEntry = 8;

} // namespace

std::optional<MultiPictureIndex> ReadMultiPictureIndex(const QByteArray& jpeg) {
    JpegSegments segments(jpeg);
    while (const std::optional<JpegSegment> segment = segments.Next()) {
        if (segment->Code == JpegSegment::StartOfScan)
            break;
        if (segment->Code != JpegSegment::App2 || !segments.Data(*segment).startsWith(prefix))
            continue;
        MultiPictureIndex index{.Segment = *segment, .HeaderAt = segment->DataAt + prefix.size()};
        // Cut off after the prefix, so that offsets within the structure count from its header.
        const QByteArray structure = segments.Data(*segment).sliced(prefix.size());
        const TiffDirectory first(MediaInput::FromBytes(structure));
        index.IsBigEndian = first.IsBigEndian();
        const std::vector<TiffEntry> entries = first.Entries();
        const auto pictures = std::ranges::find(entries, entriesTag, &TiffEntry::Tag);
        // An entry of 16 bytes has no room in the tag's own value field, so an inline value cannot
        // be a list.
        if (pictures == entries.end() || pictures->IsInline())
            return {};
        const std::uint64_t begin = first.FieldNumber(*pictures), end = begin + pictures->Size();
        if (end > static_cast<std::uint64_t>(structure.size()))
            return {};
        // A last entry of fewer than 16 bytes is left out. With the header at 100 and the list at
        // 50, the first two offset fields stand at 158 and 174 in the file.
        for (std::uint64_t at = begin; at + entrySize <= end; at += entrySize)
            index.Pictures.push_back({index.HeaderAt + at + offsetInEntry,
                                      first.Number32(structure.constData() + at + offsetInEntry),
                                      first.Number32(structure.constData() + at + sizeInEntry)});
        return index;
    }
    return {};
}

} // namespace Vistaloom
