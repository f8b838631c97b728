/*
 * Flattens a TIFF structure into values keyed by directory name and tag, so that two files can be
 * compared tag by tag wherever their parts stand. The constructor follows the chain of top
 * directories, and Walk descends from each into its child directories, building names such as
 * "IFD0.Exif.Interop". Both share the record of offsets already walked, so a link back to one of
 * them ends as a note in loops. IsKept then compares two values, with HoldTheSameBytes for the
 * data that they point at.
 */
#include "Imaging/Encoders/WriteCheck/TiffStructureTags.h"

#include <algorithm>

namespace Vistaloom {
namespace {

// The tags that Walk or LengthsOf must know: pointers to directories, offsets with their partner
// tags of lengths, and the maker note, whose position matters.
enum Tag : std::uint16_t {
    StripOffsets = 0x0111,
    StripByteCounts = 0x0117,
    TileOffsets = 0x0144,
    TileByteCounts = 0x0145,
    SubDirectories = 0x014A,
    ThumbnailOffset = 0x0201,
    ThumbnailLength = 0x0202,
    ExifPointer = 0x8769,
    GpsPointer = 0x8825,
    InteropPointer = 0xA005,
    MakerNote = 0x927C,
};
// Bounds the top chain to eight directories and the nesting below each to depth 8.
constexpr int deepest = 8;
// Long pieces are compared in steps of 1 MiB, so neither is held in memory whole.
constexpr std::uint64_t pieceSize = 1 << 20;

/// The tag that gives the lengths of what a tag of offsets points at.
std::optional<std::uint16_t> LengthsOf(std::uint16_t tag) {
    switch (tag) {
    case StripOffsets: return StripByteCounts;
    case TileOffsets: return TileByteCounts;
    case ThumbnailOffset: return ThumbnailLength;
    default: return std::nullopt;
    }
}

} // namespace

// Pieces are pairs of offset and size and are matched by position in the lists, so the same data
// in another order differs. The offsets themselves may differ, and two empty lists match.
bool HoldTheSameBytes(const MediaInput& a, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& aPieces,
                      const MediaInput& b, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& bPieces) {
    if (aPieces.size() != bPieces.size())
        return false;
    for (std::size_t index = 0; index < aPieces.size(); ++index) {
        const auto [aAt, size] = aPieces[index];
        const auto [bAt, bSize] = bPieces[index];
        // A piece that the old block's end cut, as some cameras' thumbnails are, is kept by one that holds its bytes
        // and then the zeros that the grown block pads it with.
        if (size != bSize) {
            // Example: where a is 1000 bytes long, its piece (900, 100) may match one of 150 bytes
            // in b whose last 50 are zeros. A piece that shrank, or that ended before a did, is a
            // difference.
            const bool isCut = size < bSize && aAt + size == a.Size();
            if (!isCut)
                return false;
            const QByteArray padding = b.Read(bAt + size, bSize - size);
            // The size is tested too, because a read that b's end cut short could consist of zeros
            // and still lack some of the padding.
            if (static_cast<std::uint64_t>(padding.size()) != bSize - size ||
                !std::ranges::all_of(padding, [](char c) { return c == '\0'; }))
                return false;
        }
        // The same place of the same bytes needs no reading.
        if (&a == &b && aAt == bAt)
            continue;
        for (std::uint64_t done = 0; done < size; done += pieceSize) {
            const std::uint64_t step = std::min(pieceSize, size - done);
            if (a.Read(aAt + done, step) != b.Read(bAt + done, step))
                return false;
        }
    }
    return true;
}

// Input that opens with neither byte order mark leaves isTiff false and nothing recorded.
TiffStructureTags::TiffStructureTags(const MediaInput& tiff) : input(tiff) {
    const QByteArray header = input.Read(0, 4);
    isTiff = header.size() == 4 && (header.startsWith("II") || header.startsWith("MM"));
    if (!isTiff)
        return;
    TiffDirectory directory(input);
    QString previous;
    for (int index = 0; directory.Offset() != 0 && index < deepest; ++index) {
        if (const auto walked = seen.find(static_cast<std::uint32_t>(directory.Offset())); walked != seen.end()) {
            // The chain's link has no tag of its own, so it is noted under 0: if IFD1 leads back
            // to IFD0, loops[{"IFD1", 0}] becomes "IFD0".
            loops[{previous, 0}] = walked->second;
            break;
        }
        previous = QStringLiteral("IFD%1").arg(index);
        if (!Walk(previous, directory, 0))
            break;
        directory = directory.At(directory.Next());
    }
}

bool TiffStructureTags::IsKept(const TiffTagValue& before, const MediaInput& beforeInput, const TiffTagValue& after,
                               const MediaInput& afterInput) {
    // Walk sets Place only for a maker note that stands outside its entry, so other values may
    // move freely.
    if (before.Type != after.Type || before.Count != after.Count || before.Place != after.Place)
        return false;
    // A value cut by the end of its block is kept by one that opens with what it held: a block that grew has more
    // bytes after them, which were never this value's.
    if (before.IsCut ? !after.Bytes.startsWith(before.Bytes) : before.Bytes != after.Bytes)
        return false;
    return HoldTheSameBytes(beforeInput, before.Pointed, afterInput, after.Pointed);
}

// Records one directory and, depth first, those that its tags point at. Returns its offset, or 0
// where it was too deep or not whole; the constructor stops the chain on 0, while a parent
// directory goes on with its next entry.
std::uint32_t TiffStructureTags::Walk(const QString& name, const TiffDirectory& directory, int depth) {
    if (depth > deepest)
        return 0;
    // Must come before the children are walked: a pointer back to this directory is then found in
    // seen instead of recursing.
    seen.emplace(static_cast<std::uint32_t>(directory.Offset()), name);
    if (!directory.IsWhole()) {
        // Makes a directory that is cut off show among the tags instead of merely being absent.
        tags[{name, WholeDirectory}] = {.Bytes = "past the end", .IsCut = true};
        return 0;
    }
    const std::vector<TiffEntry> entries = directory.Entries();
    directories[name] = {directory.Offset(), input.Read(directory.Offset() + 2, std::uint64_t{12} * entries.size())};
    // Lets a tag of offsets find its lengths wherever they stand. The pointers lead into entries,
    // which must not change while this is in use.
    std::map<std::uint16_t, const TiffEntry*> byTag;
    for (const TiffEntry& entry : entries)
        byTag.emplace(entry.Tag, &entry);
    const auto numbersOf = [&](const TiffEntry& entry) {
        std::vector<std::uint32_t> numbers;
        for (const auto& [number, at] : directory.Numbers(entry))
            numbers.push_back(number);
        return numbers;
    };
    for (const TiffEntry& entry : entries) {
        const auto child = [&](const QString& childName, std::uint32_t offset) {
            if (const auto walked = seen.find(offset); walked != seen.end())
                loops[{name, entry.Tag}] = walked->second;
            else if (offset != 0)
                Walk(childName, directory.At(offset), depth + 1);
        };
        const std::vector<std::uint32_t> numbers = numbersOf(entry);
        // A pointer without a number to follow is not skipped but recorded below as an ordinary
        // value.
        if ((entry.Tag == ExifPointer || entry.Tag == GpsPointer || entry.Tag == InteropPointer) && !numbers.empty()) {
            child(name + (entry.Tag == ExifPointer  ? QStringLiteral(".Exif")
                          : entry.Tag == GpsPointer ? QStringLiteral(".GPS")
                                                    : QStringLiteral(".Interop")),
                  numbers.front());
            continue;
        }
        if (entry.Tag == SubDirectories) {
            for (std::size_t index = 0; index < numbers.size(); ++index)
                child(name + QStringLiteral(".SubIFD%1").arg(index), numbers[index]);
            continue;
        }
        TiffTagValue value{.Type = entry.Type, .Count = entry.Count};
        if (const std::optional<std::uint16_t> lengths = LengthsOf(entry.Tag); lengths && byTag.contains(*lengths)) {
            const std::vector<std::uint32_t> counts = numbersOf(*byTag[*lengths]);
            for (std::size_t index = 0; index < numbers.size() && index < counts.size(); ++index) {
                // Summed in 64 bits so that it cannot wrap. Example: offset 900 and count 150 in
                // 1000 bytes give wanted 1050 and end 1000, so (900, 100) is kept and the value
                // marked as cut. An offset past the end gets size 0.
                const std::uint64_t wanted = std::uint64_t{numbers[index]} + counts[index];
                const std::uint64_t end = std::min(wanted, input.Size());
                value.IsCut = value.IsCut || end < wanted;
                value.Pointed.emplace_back(numbers[index], end > numbers[index] ? end - numbers[index] : 0);
            }
        } else if (entry.IsInline()) {
            // Only the value's own bytes are taken, so filler after it in the field does not count
            // as a change.
            value.Bytes = QByteArray(entry.Field.data(), static_cast<qsizetype>(entry.Size()));
        } else {
            const std::uint32_t place = directory.Number32(entry.Field.data());
            value.Bytes = input.Read(place, entry.Size());
            // A read shorter than the entry's size means that the input ended inside the value;
            // IsKept then asks only that the new value begins with these bytes.
            value.IsCut = static_cast<std::uint64_t>(value.Bytes.size()) < entry.Size();
            value.IsApart = true;
            // A maker note's own offsets may count from where it stands.
            if (entry.Tag == MakerNote)
                value.Place = place;
        }
        tags[{name, entry.Tag}] = std::move(value);
    }
    return static_cast<std::uint32_t>(directory.Offset());
}

} // namespace Vistaloom
