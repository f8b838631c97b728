// What an export carries of a file whose metadata the worker reads.
#include "CodecWorker/MetadataWrite.h"
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/JpegSegments.h"

#include <set>

namespace Vistaloom {
namespace {

// The prefix shares the segment with the block, so its bytes come off the room.
constexpr std::size_t mostExif = JpegSegment::MostData - ExifPrefixSize;
/// Exiv2 leaves tags larger than this out of a block that would not fit a segment, without a word.
constexpr std::size_t largeTag = 4096;

QByteArray Encoded(const Exiv2::ExifData& tags, Exiv2::ByteOrder order) {
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, tags);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size()));
}

std::set<std::string> KeysOf(const QByteArray& block) {
    Exiv2::ExifData tags;
    try {
        Exiv2::ExifParser::decode(tags, UnsignedData(block), static_cast<std::uint32_t>(block.size()));
    } catch (const std::exception&) {
        // An unreadable block counts as holding no tags, so each large tag outside the maker note
        // then looks cut.
        return {};
    }
    std::set<std::string> keys;
    for (const Exiv2::Exifdatum& datum : tags)
        keys.insert(datum.key());
    return keys;
}

std::size_t SizeOf(const Exiv2::Exifdatum& datum) {
    return static_cast<std::size_t>(datum.size());
}

bool IsMakerNote(const Exiv2::Exifdatum& datum) {
    return Exiv2::ExifTags::isMakerGroup(datum.groupName()) || datum.key() == "Exif.Photo.MakerNote";
}

void LeaveOutMakerNote(Exiv2::ExifData& tags) {
    // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
    for (auto datum = tags.begin(); datum != tags.end();)
        datum = IsMakerNote(*datum) ? tags.erase(datum) : std::next(datum);
}

/// "70 KB", rounded up.
QString Kilobytes(std::size_t bytes) {
    return QString::number((bytes + 1023) / 1024) + " KB";
}

} // namespace

// Encodes, reads the result back to see what survived, and drops the largest part until nothing is
// cut and the block fits. `tags` is a copy, so the caller's set stays whole; `leftOut` gains a
// phrase for each part dropped here. The result is empty once no tag is left to drop, and an
// encoding failure without a maker note is thrown on to the caller.
QByteArray ExifThatFitsASegment(Exiv2::ExifData tags, Exiv2::ByteOrder order, QStringList& leftOut) {
    for (;;) {
        QByteArray block;
        try {
            block = Encoded(tags, order);
        } catch (const std::exception&) {
            if (std::ranges::none_of(tags, IsMakerNote))
                throw;
            // This retry happens once at most: with the maker note gone, a second failure is
            // rethrown above.
            LeaveOutMakerNote(tags);
            leftOut << "the maker note, whose format cannot be written again";
            continue;
        }
        const std::set<std::string> kept = KeysOf(block);
        // Size alone does not show a loss: a 5,000-byte tag missing from `kept` means that the
        // block is small because the tag was dropped, so another round must name it in `leftOut`.
        const bool isCut = std::ranges::any_of(tags, [&](const Exiv2::Exifdatum& datum) {
            return !IsMakerNote(datum) && SizeOf(datum) > largeTag && !kept.contains(datum.key());
        });
        if (!isCut && static_cast<std::size_t>(block.size()) <= mostExif)
            return block;
        // The largest part goes, and the block is made again: the maker note whole, whose tags mean nothing apart,
        // or another tag.
        std::size_t makerNote = 0;
        auto largest = tags.end();
        for (auto datum = tags.begin(); datum != tags.end(); ++datum) {
            if (IsMakerNote(*datum))
                makerNote += SizeOf(*datum);
            else if (largest == tags.end() || SizeOf(*datum) > SizeOf(*largest))
                largest = datum;
        }
        if (largest == tags.end() && makerNote == 0)
            return {};
        // The maker note's tags weigh in together: three of 10,000 bytes outweigh a single tag of
        // 20,000, and a tie also goes against the maker note.
        if (largest == tags.end() || makerNote >= SizeOf(*largest)) {
            LeaveOutMakerNote(tags);
            leftOut << "the maker note (" + Kilobytes(makerNote) + ")";
        } else {
            const std::string label = largest->tagLabel();
            // The name and size are read before the erase, which invalidates `largest`.
            leftOut << "the " + QString::fromStdString(label.empty() ? largest->tagName() : label) + " (" +
                           Kilobytes(SizeOf(*largest)) + ")";
            tags.erase(largest);
        }
    }
}

} // namespace Vistaloom
