/*
 * Holds the display rules for metadata: friendly names, units, value names and flags of items,
 * plus the names and listing rules of metadata formats and image containers. The item table is put
 * together on the first item lookup, rows first and then the details that amend those rows, so a
 * mistake in the catalogue surfaces as an exception at that point. The tables are function-local
 * statics that are const once built, so threads can read them without a lock and the pointers
 * handed out stay valid after the call. Name, unit and file type queries go through
 * GetMetadataItemInfo, which tries the format itself and then a related one.
 */
#include "Imaging/Metadata/Display/MetadataDisplayHelper.h"

#include "Imaging/Metadata/Display/MetadataItemTable.h"
#include "Platform/NumberText.h"

#include <QStringDecoder>

#include <unordered_map>
#include <unordered_set>

namespace Vistaloom {
namespace {

using Format = CustomMetadataSubBlockFormat;
using DataType = CustomMetdataItemDataType;
using ItemMap = std::unordered_map<QString, CustomMetadataItemInfo>;
using ItemTable = std::unordered_map<Format, ItemMap>;

/// Finds a row by its key or, for the attributes of video tracks, by its friendly name.
CustomMetadataItemInfo* FindRow(ItemTable& table, Format format, QStringView keyOrName) {
    // A format without a single row makes at() throw std::out_of_range, so the function never adds
    // a format by accident.
    ItemMap& items = table.at(format);
    // The key wins over the name. Only when no key matches are the rows scanned, so a text that is
    // one row's key and another row's friendly name finds the former.
    if (const auto found = items.find(keyOrName.toString()); found != items.end())
        return &found->second;
    // The map has no defined order, so a friendly name used for lookup has to be unique within its
    // format; otherwise it is unspecified which row gets amended. A row without a friendly name
    // holds an empty optional, which equals no text.
    for (auto& [key, info] : items)
        if (info.FriendlyName == keyOrName)
            return &info;
    // The result is never null, which is why callers dereference it unchecked. Renaming or
    // removing a row that is named below ends here instead of silently losing its unit or flag.
    throw std::logic_error("The item catalogue names an item that it lacks.");
}

// Sets units on rows that exist already. The EXIF and GPS entries are written by key and the video
// ones by friendly name, so changing a video row's name in the catalogue means changing it here
// too.
void AddUnits(ItemTable& table) {
    // One text carries three units parted by commas, one for each part of the value, in the same
    // form as "h,m,s" below.
    const QString degreesMinutesSeconds = QStringLiteral("°,',\"");
    const std::initializer_list<std::tuple<Format, const char*, QString>> units{
        {Format::Exif, "33434", "s"},
        {Format::Exif, "34859", "s"},
        {Format::Exif, "37382", "m"},
        {Format::Exif, "37386", "mm"},
        {Format::Exif, "37387", "BCPS"},
        {Format::Exif, "37396", "px"},
        {Format::Exif, "41492", "px"},
        {Format::Exif, "41989", "mm"},
        {Format::Gps, "2", degreesMinutesSeconds},
        {Format::Gps, "4", degreesMinutesSeconds},
        {Format::Gps, "20", degreesMinutesSeconds},
        {Format::Gps, "22", degreesMinutesSeconds},
        {Format::Gps, "6", "m"},
        {Format::Gps, "7", "h,m,s"},
        {Format::GenericVideoMetadata, "Video rotation", "° counter-clockwise"},
        {Format::GenericVideoMetadata, "Depth value unit", "nanometers"},
        {Format::GenericVideoMetadata, "Target global luminance", "nits"},
        {Format::GenericVideoMetadata, "Audio block alignment", "bytes"},
        {Format::GenericVideoMetadata, "Dimensions", "px"},
        {Format::GenericVideoMetadata, "Frame rate", "fps"},
        {Format::GenericVideoMetadata, "Max luminance level", "nits"},
        {Format::GenericVideoMetadata, "Max frame-averaged luminance level", "nits"},
        {Format::GenericVideoMetadata, "Max mastering luminance", "nits"},
        {Format::GenericVideoMetadata, "Min mastering luminance", "nits multiplied by 10000"},
        {Format::GenericVideoMetadata, "Bitrate", "bps"},
        {Format::GenericVideoMetadata, "Data error rate", "bps"},
        {Format::GenericVideoMetadata, "Max keyframe spacing", "frames"},
    };
    // fromUtf8 matters for the name comparison in FindRow, which is exact: letter case and spaces
    // have to agree with the catalogue.
    for (const auto& [format, key, unit] : units)
        FindRow(table, format, QString::fromUtf8(key))->ValueUnits = unit;
}

// Gives two bit-mask items a name for each bit. The names belong to single bits, so a value is
// read as a sum: in the first table 0x3F is 0x1 + 0x2 + 0x4 + 0x8 + 0x10 + 0x20, the six names
// from "Front left" to "Back right".
void AddFlagNames(ItemTable& table) {
    // This row is addressed by its key, a GUID in lower case without braces. The comparison is
    // exact, so another spelling of the same GUID would throw.
    FindRow(table, Format::GenericVideoMetadata, QStringLiteral("55fb5765-644a-4caf-8479-938983bb1588"))
        ->ValueFlagNames = {{
        {0x1, "Front left"},
        {0x2, "Front right"},
        {0x4, "Front center"},
        {0x8, "Subwoofer"},
        {0x10, "Back left"},
        {0x20, "Back right"},
        {0x40, "Front left-of-center"},
        {0x80, "Front right-of-center"},
        {0x100, "Back center"},
        {0x200, "Side left"},
        {0x400, "Side right"},
        {0x800, "Top center"},
        {0x1000, "Top front left"},
        {0x2000, "Top front center"},
        {0x4000, "Top front right"},
        {0x8000, "Top back left"},
        {0x10000, "Top back center"},
        {0x20000, "Top back right"},
    }};
    // Ten bits, 0x1 to 0x200. For example 0x18 is 0x8 + 0x10, "Source is letterboxed" together
    // with "Film camera mode".
    FindRow(table, Format::GenericVideoMetadata, QStringLiteral("31e3991d-f701-4b2f-b426-8ae3bda9e04b"))
        ->ValueFlagNames = {{
        {0x1, "Do pan-scan"},
        {0x2, "DVD Line 21 field 1"},
        {0x4, "DVD Line 21 field 2"},
        {0x8, "Source is letterboxed"},
        {0x10, "Film camera mode"},
        {0x20, "Letterbox analog out"},
        {0x40, "DSS user data"},
        {0x80, "DVB user data"},
        {0x100, "27 MHz timebase"},
        {0x200, "Widescreen analog out"},
    }};
}

// Sets the display switches, first for single generic video items, then for whole codec formats,
// and last for three individual rows. It has to run after all rows are in the table, because the
// loop over whole formats touches just the rows present at that moment.
void AddFlags(ItemTable& table) {
    // Each name goes through FindRow, so one that matches neither a key nor a friendly name among
    // the generic video rows stops the build of the table.
    for (const char* name : {"Transcode topology mode",
                             "3D video format",
                             "Sample 3D format",
                             "Frame source types",
                             "Alpha mode",
                             "Depth measurement",
                             "Forwarded decode unit type",
                             "Audio channel mask",
                             "AAC payload type",
                             "DRM",
                             "Pad output rectangle to ratio",
                             "Aspect ratio hint",
                             "Chroma subsampling",
                             "Interlace mode",
                             "RGB transfer function",
                             "Video color primaries",
                             "YUV transfer matrix",
                             "Optimal viewing lighting",
                             "Color data range",
                             "MPEG-2 flags",
                             "MPEG-2 standard"})
        FindRow(table, Format::GenericVideoMetadata, QString::fromUtf8(name))->DoNotShowRawValue = true;
    // Marks the codecs' own rows. Items that a codec format finds through its fallback are generic
    // rows and keep the setting made for them above. at() also requires that each of these five
    // formats has at least one row.
    for (const Format format : {Format::Mpeg1Or2VideoMetadata, Format::H263VideoMetadata, Format::H264VideoMetadata,
                                Format::H265VideoMetadata, Format::VP9VideoMetadata})
        for (auto& [key, info] : table.at(format))
            info.DoNotShowRawValue = true;
    // These three switches each concern a single row. "0" and "6" are keys within their own
    // format, so the same key in another format is unaffected.
    FindRow(table, Format::Gps, QStringLiteral("0"))->ShouldNotExpand = true;
    FindRow(table, Format::GenericVideoMetadata, QStringLiteral("Audio prefer WAVEFORMATEX"))->DoNotDisplay = true;
    FindRow(table, Format::App0, QStringLiteral("6"))->DataFileType = QStringLiteral(".jpg");
}

// The order is fixed: the rows come first, because value names, units and flags are attached
// through FindRow, which throws for a row that is not there yet.
ItemTable BuildItemTable() {
    ItemTable table;
    // The subscript creates a format's map at its first row, so a format is in the table only if
    // it has rows.
    for (const MetadataItemRow& row : MetadataItemRows()) {
        // A null name stays an empty optional, which GetMetadataFriendlyName treats like an empty
        // name: it falls back to the item's text id or to nothing.
        std::optional<QString> name;
        if (row.FriendlyName)
            name = QString::fromUtf8(row.FriendlyName);
        // emplace leaves an existing row alone and reports false. Without the check a repeated key
        // would drop the second row unnoticed.
        if (!table[row.Format].emplace(QString::fromUtf8(row.Key), CustomMetadataItemInfo(name, row.DataType)).second)
            throw std::logic_error("The item catalogue has a key twice.");
    }
    for (const MetadataValueNameRow& row : MetadataValueNameRows()) {
        // If a code occurs twice in one row, the later name replaces the earlier one. The finished
        // hash then replaces any value names that the item had.
        QHash<QString, QString> names;
        for (const auto& [code, name] : row.Names)
            names.insert(QString::fromUtf8(code), QString::fromUtf8(name));
        FindRow(table, row.Format, QString::fromUtf8(row.Key))->ValueNames = std::move(names);
    }
    AddUnits(table);
    AddFlagNames(table);
    AddFlags(table);
    return table;
}

// Built by the first caller while other threads wait, as the language guarantees for local
// statics. If the build throws, that caller gets the exception and the next call tries again.
const ItemTable& Items() {
    static const ItemTable table = BuildItemTable();
    return table;
}

// Naming and listing rules by format. Of the video formats only the generic one has an entry; the
// codec formats get none and take the default of GetImageMetadataSubBlockFormatInfoOrDefault,
// which has the same three values.
const std::unordered_map<Format, CustomMetadataSubBlockFormatInfo>& FormatInfos() {
    static const auto table = [] {
        using Show = ShowIdInMetdataPathType;
        using List = ListChildMetdataBlocksType;
        std::unordered_map<Format, CustomMetadataSubBlockFormatInfo> infos;
        // The switch for a single child is off unless given, and is set for the two JPEG tables
        // and the two comment formats.
        const auto add = [&](Format format, const char* name, Show show, List list, bool hideIdOfSingleChild = false) {
            CustomMetadataSubBlockFormatInfo info(QString::fromUtf8(name), show, list);
            info.HideIdOfSingleChild = hideIdOfSingleChild;
            // emplace keeps the first entry of a format, so adding a format a second time below
            // has no effect and raises no error.
            infos.emplace(format, std::move(info));
        };
        add(Format::UnknownImage, "Unknown", Show::Only, List::Normal);
        add(Format::Ifd, "IFD", Show::None, List::Pointer);
        // Secondary puts the id in brackets after the name, so that several blocks of one kind can
        // be told apart in a path.
        add(Format::SubIfd, "Sub-IFD", Show::Secondary, List::Pointer);
        add(Format::Exif, "EXIF", Show::None, List::Pointer);
        add(Format::Gps, "GPS", Show::None, List::Pointer);
        add(Format::Interop, "Interoperability", Show::None, List::Pointer);
        add(Format::App0, "APP0", Show::None, List::None);
        add(Format::App1, "APP1", Show::None, List::None);
        add(Format::App13, "APP13", Show::None, List::None);
        add(Format::Iptc, "IPTC", Show::None, List::Normal);
        add(Format::Irb, "IRB", Show::None, List::Normal);
        add(Format::EightBimIptc, "8BIM IPTC", Show::None, List::Normal);
        add(Format::EightBimResolutionInfo, "8BIM Resolution Info", Show::None, List::Normal);
        add(Format::EightBimIptcDigest, "8BIM IPTC Digest", Show::None, List::Normal);
        add(Format::Xmp, "XMP", Show::None, List::Normal);
        add(Format::Thumbnail, "Thumbnail", Show::None, List::Pointer);
        add(Format::ChunktEXt, "Chunk tEXt", Show::Secondary, List::Normal);
        // Show::Only makes the id stand in for the name in a path; the name appears there just
        // when the id text is empty.
        add(Format::XmpStruct, "XMP Structure", Show::Only, List::Normal);
        add(Format::XmpBag, "XMP Bag", Show::Only, List::Normal);
        add(Format::XmpSeq, "XMP Sequence", Show::Only, List::Normal);
        add(Format::XmpAlt, "XMP Alternatives", Show::Only, List::Normal);
        add(Format::Lsd, "GIF Logical Screen Descriptor", Show::None, List::Normal);
        add(Format::Imd, "GIF Image Descriptor", Show::None, List::Normal);
        add(Format::Gce, "GIF Graphic Control Extension", Show::None, List::Normal);
        add(Format::Ape, "GIF Application Extension", Show::None, List::Normal);
        add(Format::JpegChrominance, "JPEG Chrominance", Show::None, List::Normal, true);
        add(Format::JpegLuminance, "JPEG Luminance", Show::None, List::Normal, true);
        add(Format::JpegComment, "JPEG Comment", Show::None, List::Normal, true);
        add(Format::GifComment, "GIF Comment Extension", Show::None, List::Normal, true);
        add(Format::ChunkgAMA, "Chunk gAMA", Show::None, List::Normal);
        add(Format::ChunkbKGD, "Chunk bKGD", Show::None, List::Normal);
        add(Format::ChunkiTXt, "Chunk iTXt", Show::Secondary, List::Normal);
        add(Format::ChunkcHRM, "Chunk cHRM", Show::None, List::Normal);
        add(Format::ChunkhIST, "Chunk hIST", Show::None, List::Normal);
        add(Format::ChunkiCCP, "Chunk iCCP", Show::None, List::Normal);
        add(Format::ChunksRGB, "Chunk sRGB", Show::None, List::Normal);
        add(Format::ChunktIME, "Chunk tIME", Show::None, List::Normal);
        add(Format::Dds, "DDS", Show::None, List::Normal);
        add(Format::Heif, "HEIF Properties", Show::None, List::Normal);
        add(Format::HeifHdr, "HEIF HDR", Show::None, List::Normal);
        add(Format::WebPAnim, "WebP Animation", Show::None, List::Normal);
        add(Format::WebPAnmf, "WebP Frame Animation", Show::None, List::Normal);
        add(Format::GenericImageNested, "Unknown", Show::Only, List::Normal);
        add(Format::GenericVideoMetadata, "Unknown", Show::Only, List::Normal);
        return infos;
    }();
    return table;
}

// Rules by image container. A container without a row here is answered with null by
// GetImageContainerFormatInfo.
const std::unordered_map<CustomImageContainerFormat, CustomContainerFormatInfo>& ContainerInfos() {
    static const auto table = [] {
        using enum CustomImageContainerFormat;
        std::unordered_map<CustomImageContainerFormat, CustomContainerFormatInfo> infos;
        // The rows are filled by position, and five bools in a row will compile in any order. Read
        // WebP as an example: unset, true, true, false, false, true means that resolution is
        // undecided, metadata support is incomplete for both container and frame, and a thumbnail
        // is possible on the frame alone.
        struct Row {
            CustomImageContainerFormat Container;
            const char* Name;
            // Three states: false states that the container has no DPI, while unset leaves the
            // question open. Code that reads it has to keep the two apart.
            std::optional<bool> HasDpi;
            bool ContainerIncomplete, FrameIncomplete, Preview, ContainerThumbnail, FrameThumbnail;
        };
        constexpr std::nullopt_t unset = std::nullopt;
        const Row rows[] = {
            {Unknown, "Unknown", unset, false, false, true, true, true},
            {Jpeg, "JPEG", unset, false, false, false, false, true},
            {Png, "PNG", unset, false, false, false, false, false},
            {Gif, "GIF", false, false, false, false, false, false},
            {Tiff, "TIFF", unset, false, false, true, true, true},
            {Bmp, "BMP", unset, false, false, false, false, false},
            {Ico, "ICO", unset, false, false, false, false, false},
            {JpegXr, "JPEG-XR", unset, false, false, false, false, true},
            {Dds, "DDS", unset, false, false, false, false, false},
            {Heif, "HEIF", unset, false, false, false, false, true},
            {WebP, "WebP", unset, true, true, false, false, true},
            {Dng, "DNG", false, false, false, true, true, true},
            {Raw, "RAW (manufacturer specific)", false, false, false, true, true, true},
        };
        for (const Row& row : rows) {
            CustomContainerFormatInfo info(QString::fromUtf8(row.Name));
            info.HasDpi = row.HasDpi;
            info.IsContainerMetadataSupportIncomplete = row.ContainerIncomplete;
            info.IsFrameMetadataSupportIncomplete = row.FrameIncomplete;
            info.CanHaveContainerPreview = row.Preview;
            info.CanHaveContainerThumbnail = row.ContainerThumbnail;
            info.CanHaveFrameThumbnail = row.FrameThumbnail;
            infos.emplace(row.Container, std::move(info));
        }
        return infos;
    }();
    return table;
}

// Names for subtypes that arrive as a GUID text. The keys have braces and capital letters and are
// matched exactly, so the same GUID in lower case is not found and GetMediaTypeName returns it as
// it came.
const QHash<QString, QString>& MediaTypeNames() {
    static const QHash<QString, QString> names{
        {QStringLiteral("{31564D57-0000-0010-8000-00AA00389B71}"), QStringLiteral("WMV1")},
        {QStringLiteral("{32564D57-0000-0010-8000-00AA00389B71}"), QStringLiteral("WMV2")},
        {QStringLiteral("{33564D57-0000-0010-8000-00AA00389B71}"), QStringLiteral("WMV3")},
        {QStringLiteral("{31305641-0000-0010-8000-00AA00389B71}"), QStringLiteral("AV1")},
    };
    return names;
}

// The generic format is a member as well, so its fallback is itself and GetMetadataItemInfo does
// not look it up twice.
const std::unordered_set<Format>& VideoFormats() {
    static const std::unordered_set<Format> formats{Format::GenericVideoMetadata, Format::Mpeg1Or2VideoMetadata,
                                                    Format::H263VideoMetadata,    Format::H264VideoMetadata,
                                                    Format::H265VideoMetadata,    Format::VP8VideoMetadata,
                                                    Format::VP9VideoMetadata};
    return formats;
}

// Code 0 has an empty text of its own, which reads the same as a code that is missing from the
// table.
const QHash<std::uint8_t, QString>& ComponentsConfigurationEntries() {
    static const QHash<std::uint8_t, QString> entries{
        {0, QString()},           {1, QStringLiteral("Y")}, {2, QStringLiteral("Cb")}, {3, QStringLiteral("Cr")},
        {4, QStringLiteral("R")}, {5, QStringLiteral("G")}, {6, QStringLiteral("B")}};
    return entries;
}

} // namespace

// The length is given because the markers contain zero bytes. Without it QByteArray would stop at
// the first one and hold 7 bytes here and 3 in the marker below, instead of 8.
const QByteArray MetadataDisplayHelper::userCommentUnicodeMarker("UNICODE\0", 8);
const QByteArray MetadataDisplayHelper::userCommentJisMarker("JIS\0\0\0\0\0", 8);

// Looks in the format's own rows and then in those of its fallback format. The result is null for
// an absent id or an unknown item, and otherwise points into the shared table, so the caller must
// not free it.
const CustomMetadataItemInfo* MetadataDisplayHelper::GetMetadataItemInfo(Format format, const MetadataValue& id) {
    if (std::holds_alternative<std::monostate>(id))
        return nullptr;
    // Keys are texts, so ids of whatever type are compared in the form that MetadataIdText gives
    // them. The catalogue's keys have to be written in that same form.
    const QString key = MetadataIdText(id);
    const ItemTable& table = Items();
    const auto lookup = [&](Format in) -> const CustomMetadataItemInfo* {
        const auto items = table.find(in);
        if (items == table.end())
            return nullptr;
        const auto found = items->second.find(key);
        return found == items->second.end() ? nullptr : &found->second;
    };
    // The first match is taken whole and nothing is merged. A format's own row without a unit
    // therefore hides the unit of the fallback row with the same key.
    if (const CustomMetadataItemInfo* own = lookup(format))
        return own;
    // Example: key "33434" asked for in Ifd, with no such row there, is looked up in Exif, where
    // the row has the unit "s". A format that is its own fallback ends with null. The fallback is
    // one step deep and is not followed further.
    const Format fallback = GetFallbackLookupFormat(format);
    return fallback == format ? nullptr : lookup(fallback);
}

// Names the second place to look: generic video rows for the video formats, EXIF rows for the IFD
// kinds and the thumbnail. Returning the format itself means that there is no second place.
Format MetadataDisplayHelper::GetFallbackLookupFormat(Format format) {
    if (IsVideoMetadataFormat(format))
        return Format::GenericVideoMetadata;
    if (format == Format::Ifd || format == Format::SubIfd || format == Format::Thumbnail)
        return Format::Exif;
    return format;
}

bool MetadataDisplayHelper::IsVideoMetadataFormat(Format format) {
    return VideoFormats().contains(format);
}

// The raw bytes of a thumbnail are recognised by having no id at all. All three conditions are
// needed, since a thumbnail block also has ordinary items, which have ids.
bool MetadataDisplayHelper::IsJpegThumbnailData(Format format, const MetadataValue& id,
                                                const MetadataValue& valueOfType) {
    return std::holds_alternative<std::monostate>(id) && format == Format::Thumbnail &&
           std::holds_alternative<QByteArray>(valueOfType);
}

// Picks the best name there is: the fixed one for thumbnail bytes, then the catalogue's, then the
// id itself if it is a text and the caller allows it. Otherwise the result is empty. The thumbnail
// case comes first because an item without an id has no catalogue row.
QString MetadataDisplayHelper::GetMetadataFriendlyName(Format format, const MetadataValue& id,
                                                       const MetadataValue& valueOfType, bool useStringId) {
    if (IsJpegThumbnailData(format, id, valueOfType))
        return QStringLiteral("Thumbnail data");
    QString name;
    if (const auto* text = std::get_if<QString>(&id); useStringId && text)
        name = *text;
    // Overwrites the id set above only if the catalogue has a name that is not empty, so a row
    // without one does not blank a usable id.
    if (const CustomMetadataItemInfo* info = GetMetadataItemInfo(format, id);
        info && info->FriendlyName && !info->FriendlyName->isEmpty())
        name = *info->FriendlyName;
    return name;
}

// An unknown item and a known item without a unit both give an empty text, so callers cannot tell
// the two apart here.
QString MetadataDisplayHelper::GetMetadataUnits(Format format, const MetadataValue& id) {
    const CustomMetadataItemInfo* info = GetMetadataItemInfo(format, id);
    return info && info->ValueUnits ? *info->ValueUnits : QString();
}

// The two fixed cases come before the catalogue. The thumbnail has no id to look up, and for
// ChunkiCCP the answer is ".icc" whatever the id, even if a row names another type.
std::optional<QString> MetadataDisplayHelper::GetDataFileType(Format format, const MetadataValue& id,
                                                              const MetadataValue& valueOfType) {
    if (IsJpegThumbnailData(format, id, valueOfType))
        return QStringLiteral(".jpg");
    if (format == Format::ChunkiCCP)
        return QStringLiteral(".icc");
    const CustomMetadataItemInfo* info = GetMetadataItemInfo(format, id);
    return info ? info->DataFileType : std::nullopt;
}

// Makes an id or schema short enough to show. The type is kept for numbers, GUIDs, absent values
// and texts that fit; the rest becomes a text.
MetadataValue MetadataDisplayHelper::SanitizeMetadataIdOrSchema(const MetadataValue& value, std::int32_t maxLength) {
    return std::visit(
        [&]<typename T>(const T& plain) -> MetadataValue {
            // The limit counts the text before the dots, so a result can be three characters
            // longer: "abcdefgh" with a limit of 5 becomes "abcde...". A negative limit is raised
            // to 0 for the cut, but the comparison still uses it as given, so even an empty text
            // then becomes "...".
            if constexpr (std::is_same_v<T, QString>)
                return plain.size() > maxLength
                           ? MetadataValue(plain.left(std::max(0, maxLength)) + QStringLiteral("..."))
                           : value;
            else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, QUuid> || std::is_same_v<T, std::monostate>)
                return value;
            else if (IsMetadataArray(value))
                return QStringLiteral("[Array]");
            else
                return QStringLiteral("{Complex object}");
        },
        value);
}

// Null for a format without an entry, such as H264VideoMetadata. The entry belongs to the shared
// table.
const CustomMetadataSubBlockFormatInfo* MetadataDisplayHelper::GetImageMetadataSubBlockFormatInfo(Format format) {
    const auto& infos = FormatInfos();
    const auto found = infos.find(format);
    return found == infos.end() ? nullptr : &found->second;
}

// Returns a copy, so that the built-in default and a table entry can be handed out alike. Use this
// one where a missing entry should not need a check.
CustomMetadataSubBlockFormatInfo MetadataDisplayHelper::GetImageMetadataSubBlockFormatInfoOrDefault(Format format) {
    if (const CustomMetadataSubBlockFormatInfo* info = GetImageMetadataSubBlockFormatInfo(format))
        return *info;
    return {QStringLiteral("Unknown"), ShowIdInMetdataPathType::Only, ListChildMetdataBlocksType::Normal};
}

// Builds one step of a path. With the id text "2", SubIfd gives "Sub-IFD (2)", XmpBag gives "2"
// and Ifd gives "IFD". An empty id text gives the plain name in all cases, so no empty brackets
// appear.
QString MetadataDisplayHelper::GetMetadataSubBlockPathName(Format format, const MetadataValue& id) {
    const CustomMetadataSubBlockFormatInfo info = GetImageMetadataSubBlockFormatInfoOrDefault(format);
    const QString idText = MetadataIdText(id);
    if (!idText.isEmpty() && info.ShowIdInPath == ShowIdInMetdataPathType::Secondary)
        return info.Name + QStringLiteral(" (") + idText + u')';
    if (!idText.isEmpty() && info.ShowIdInPath == ShowIdInMetdataPathType::Only)
        return idText;
    return info.Name;
}

const CustomContainerFormatInfo*
MetadataDisplayHelper::GetImageContainerFormatInfo(CustomImageContainerFormat container) {
    const auto& infos = ContainerInfos();
    const auto found = infos.find(container);
    return found == infos.end() ? nullptr : &found->second;
}

QString MetadataDisplayHelper::GetMediaTypeName(const QString& subtype) {
    if (subtype.isEmpty())
        return {};
    // value() yields an empty text for a subtype that is not in the table, and the subtype then
    // serves as its own name.
    const QString name = MediaTypeNames().value(subtype);
    return name.isEmpty() ? subtype : name;
}

// Converts by number, not by name: 1 to 41 have to mean the same format in both enumerations, so
// renumbering one of them requires the same change in the other. Numbers outside the range, such
// as 0 or 42, become UnknownImage instead of an enumerator that has no counterpart.
Format MetadataDisplayHelper::GetCustomMetadataSubBlockFormatFromImageFormat(ImageMetadataSubBlockFormat format) {
    const auto number = static_cast<int>(format);
    return number >= 1 && number <= 41 ? static_cast<Format>(number) : Format::UnknownImage;
}

// Chooses the codec format from the subtype's name without regard to case, so "hevc" gives
// H265VideoMetadata. The whole name has to match; anything else, including an empty text or a
// GUID, is treated as generic video.
Format MetadataDisplayHelper::GetCustomMetadataSubBlockFormatFromVideoType(const QString& subtype) {
    const QString upper = subtype.toUpper();
    if (upper == QStringLiteral("VP8"))
        return Format::VP8VideoMetadata;
    if (upper == QStringLiteral("VP9"))
        return Format::VP9VideoMetadata;
    if (upper == QStringLiteral("H263"))
        return Format::H263VideoMetadata;
    if (upper == QStringLiteral("H264") || upper == QStringLiteral("H264ES"))
        return Format::H264VideoMetadata;
    if (upper == QStringLiteral("H265") || upper == QStringLiteral("HEVC") || upper == QStringLiteral("H265ES") ||
        upper == QStringLiteral("HEVCES"))
        return Format::H265VideoMetadata;
    if (upper == QStringLiteral("MPEG") || upper == QStringLiteral("MPEG1") || upper == QStringLiteral("MPEG2"))
        return Format::Mpeg1Or2VideoMetadata;
    return Format::GenericVideoMetadata;
}

// A code above 6 gives an empty text, just as 0 does.
QString MetadataDisplayHelper::GetComponentsConfigurationEntryString(std::uint8_t entry) {
    return ComponentsConfigurationEntries().value(entry);
}

// Totals over the finished item table, built now if no lookup has done so yet. Formats counts
// those with at least one row.
MetadataDisplayHelper::CatalogueCounts MetadataDisplayHelper::CountCatalogue() {
    CatalogueCounts counts;
    for (const auto& [format, items] : Items()) {
        ++counts.Formats;
        for (const auto& [key, info] : items) {
            ++counts.Items;
            // A bool adds 0 or 1, so this counts the items that have value names, not the names
            // themselves. The flag names on the next line are counted in the same way.
            counts.ValueNames += info.ValueNames.has_value();
            counts.FlagNames += info.ValueFlagNames.has_value();
            counts.Units += info.ValueUnits.has_value();
            counts.DoNotShowRawValue += info.DoNotShowRawValue;
            counts.ShouldNotExpand += info.ShouldNotExpand;
            counts.DoNotDisplay += info.DoNotDisplay;
            counts.DataFileTypes += info.DataFileType.has_value();
        }
    }
    return counts;
}

} // namespace Vistaloom
