// What readers see in a TIFF structure (an EXIF block, a PNG's eXIf, a HEIF's Exif item or a whole TIFF file), as
// the metadata write check compares it: every tag of every directory, by directory and number, read through
// `TiffDirectory`. Any thread.
#pragma once

#include "Imaging/Codecs/Formats/TiffDirectory.h"

#include <QString>

#include <map>
#include <set>
#include <vector>

namespace Vistaloom {

/// Where a tag stands: its directory's name and its number; `WholeDirectory` stands for the directory itself. The
/// chain's directories are "IFD0", "IFD1" and so on, and those they point to add what they are: "IFD0.Exif",
/// "IFD0.GPS", "IFD0.Exif.Interop", "IFD0.SubIFD0".
using TiffTagPlace = std::pair<QString, std::uint16_t>;
/// The place of a directory that runs past the end of its structure, whose tags cannot all be read. No tag has the
/// number, which TIFF keeps back.
inline constexpr std::uint16_t WholeDirectory = 0xFFFF;

/// A tag's value as readers take it: its type, count and bytes wherever they stand; a maker note also by its place,
/// since its own offsets depend on it; a thumbnail, strips and tiles by the bytes that they point at.
struct TiffTagValue {
    std::uint16_t Type = 0;
    std::uint32_t Count = 0;
    QByteArray Bytes;
    std::optional<std::uint32_t> Place;
    /// The pieces of the picture data that it points at, as offset and length, compared by their bytes.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Pointed;
    /// It ran past the end of its structure, which holds only the bytes here.
    bool IsCut = false;
    /// It stands apart from its entry, where a writer that moves it may leave it behind.
    bool IsApart = false;
};

/// One directory as it stands, for the search for old copies: where it is and its entries' bytes.
struct TiffDirectoryBytes {
    std::uint64_t Offset = 0;
    QByteArray Entries;
};

class TiffStructureTags {
public:
    /// A pointer, by its directory and its tag; 0 for the next in a chain.
    using Pointer = std::pair<QString, std::uint16_t>;

    explicit TiffStructureTags(const MediaInput& tiff);

    const std::map<TiffTagPlace, TiffTagValue>& Tags() const { return tags; }
    /// The pointers that lead back to a directory already walked, with that directory's name: a structure whose
    /// directories point at each other. An edit keeps each leading to the same directory, wherever it now stands.
    const std::map<Pointer, QString>& Loops() const { return loops; }
    const std::map<QString, TiffDirectoryBytes>& Directories() const { return directories; }
    bool IsTiff() const { return isTiff; }
    const MediaInput& Input() const { return input; }

    /// Whether `after`'s value keeps what readers read in `before`'s: the same bytes, and the same picture data.
    static bool IsKept(const TiffTagValue& before, const MediaInput& beforeInput, const TiffTagValue& after,
                       const MediaInput& afterInput);

private:
    std::uint32_t Walk(const QString& name, const TiffDirectory& directory, int depth);

    MediaInput input;
    bool isTiff = false;
    std::map<std::uint32_t, QString> seen;
    std::map<TiffTagPlace, TiffTagValue> tags;
    std::map<QString, TiffDirectoryBytes> directories;
    std::map<Pointer, QString> loops;
};

/// Whether `a` and `b` hold the same bytes over `pieces` of each, read a piece at a time.
bool HoldTheSameBytes(const MediaInput& a, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& aPieces,
                      const MediaInput& b, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& bPieces);

} // namespace Vistaloom
