/*
 * Tells an image's format from its first 64 bytes, and names the usual extension of each format. A
 * table of signatures is tried first; a TIFF match is looked into further, because DNG and many
 * raw files begin in the same way. HEIF brands come next, then the raw file extension, and the
 * weak signature of icons last, so the order of the tests decides doubtful cases.
 */
#include "Imaging/Codecs/ImageContainerFormat.h"

#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/TiffDirectory.h"

namespace Vistaloom {
namespace {

using namespace std::string_view_literals;
using enum CustomImageContainerFormat;

// Bytes that contain a zero must be written with the `sv` suffix, as a plain literal would end
// there: "MM\0*" would shrink to "MM" and match far too much.
struct Signature {
    std::size_t Offset;
    std::string_view Bytes;
    CustomImageContainerFormat Format;
};

// The first that matches holds.
constexpr Signature signatures[] = {
    {0, "\xFF\xD8\xFF", Jpeg}, {0, "\x89PNG\r\n\x1A\n", Png},
    {0, "GIF8", Gif},          {8, "WEBPVP8", WebP},
    {0, "DDS ", Dds},          {0, "II\xBC", JpegXr},
    {4, "ftypcrx ", Raw},      {8, "CR\x02\0"sv, Raw},
    {6, "HEAPCCDR", Raw},      {8, "IIII", Raw},
    {0, "FUJIFILM", Raw},      {0, "FOVb", Raw},
    {0, "\0MRM"sv, Raw},       {0, "IIRO", Raw},
    {0, "IIRS", Raw},          {0, "MMOR", Raw},
    {0, "IIU\0"sv, Raw},       {0, "II*\0"sv, Tiff},
    {0, "MM\0*"sv, Tiff},      {0, "II+\0"sv, Tiff},
    {0, "MM\0+"sv, Tiff},      {0, "BM", Bmp},
};

bool IsHeif(QByteArrayView start) {
    if (!HasSignature(start, 4, "ftyp"))
        return false;
    // The first four bytes are the box's length, so a box of 24 bytes is searched only that far,
    // and the search never leaves the bytes that were read. A brand counts whether it is the main
    // one or a compatible one.
    const QByteArrayView brands = start.first(std::min<qsizetype>(start.size(), BigEndian<std::uint32_t>(start, 0)));
    return std::ranges::any_of(std::array{"mif1", "mif2", "msf1", "heic", "heix", "heim", "heis", "avif", "avis"},
                               [&](const char* brand) { return brands.contains(brand); });
}

// Type 1 is an icon and type 2 a cursor. Four such common bytes prove little, so the count of
// pictures must not be zero either.
bool IsIcon(QByteArrayView start) {
    return (HasSignature(start, 0, "\0\0\1\0") || HasSignature(start, 0, "\0\0\2\0")) &&
           LittleEndian<std::uint16_t>(start, 4) != 0;
}

/// Most raw formats are TIFF files whose first directory is a small preview.
CustomImageContainerFormat KindOfTiff(const MediaInput& input) {
    // The DNG tag is looked for first, so that a DNG file is not taken for plain raw because of
    // its extension.
    const TiffDirectory tags(input);
    if (tags.Has(TiffTag::DngVersion))
        return Dng;
    const bool startsWithPreview = tags.Integer(TiffTag::NewSubfileType) == 1 && tags.Has(TiffTag::SubDirectories);
    return input.HasRawExtension() || startsWithPreview ? Raw : Tiff;
}

} // namespace

CustomImageContainerFormat GetImageContainerFormat(const MediaInput& input) {
    const QByteArray start = input.Read(0, 64);
    const std::string_view text(start.constData(), static_cast<std::size_t>(start.size()));
    for (const auto& [offset, bytes, format] : signatures) {
        // The offset is checked first because substr throws when it lies past the end, as it could
        // in a very short file.
        if (offset < text.size() && text.substr(offset).starts_with(bytes))
            return format == Tiff ? KindOfTiff(input) : format;
    }
    if (IsHeif(start))
        return Heif;
    // An empty file stays unknown, whatever its name.
    if (input.HasRawExtension() && !start.isEmpty())
        return Raw;
    return IsIcon(start) ? Ico : Unknown;
}

std::string_view GetDefaultFileExtensionForFormat(CustomImageContainerFormat format) {
    constexpr std::array extensions{"",     ".jpg", ".png",  ".gif",  ".tiff", ".bmp", ".ico",
                                    ".jxr", ".dds", ".heic", ".webp", ".dng",  ".raw"};
    // The format's number is the index, so the list must keep the enum's order: Heif is 9 and
    // finds ".heic". A number beyond the list gives an empty text.
    const auto index = static_cast<std::size_t>(format);
    return index < extensions.size() ? extensions[index] : "";
}

} // namespace Vistaloom
