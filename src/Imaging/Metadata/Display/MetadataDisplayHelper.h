// The static knowledge that turns raw metadata items into something a person reads: names of block formats and of
// items, units, names of coded values and flag bits, the file type of a blob, what each container format supports,
// and the raw and processed texts of values. Every table is built once, on first use, and read without locks after;
// everything here may run on any thread.
#pragma once

#include "Imaging/Codecs/ImageContainerFormat.h"
#include "Imaging/Metadata/ImageMetadataTree.h"

#include <QHash>

#include <map>
#include <optional>
#include <vector>

namespace Vistaloom {

/// How an item's value is stored, and so how its raw value is corrected before it is written out.
enum class CustomMetdataItemDataType : std::uint8_t {
    Unknown = 0,
    Undefined = 1,
    Special = 2,
    Rational = 3,  ///< Packed in 64 bits, the numerator in the low half.
    SRational = 4, ///< Signed, packed likewise.
    Ascii = 5,
    AsciiBytes = 6,
    UCS2Bytes = 7, ///< UTF-16, little-endian.
    Byte = 8,
    Short = 9,
    SShort = 10,
    SInt = 11, ///< Signed 32 bits, though it may arrive unsigned.
    Int = 12,
    Float = 13,
    Double = 14,
    Fixed1616 = 15,
    RationalBackwards = 16, ///< The numerator in the high half.
    SRationalBackwards = 17,
    IntBool = 18,
    Guid = 19,
    Int64 = 20,
    SInt64 = 21,
    UnicodeString = 22,
    IntegralSizeBackwards = 23, ///< The width in the high half.
};

enum class ShowIdInMetdataPathType : std::uint8_t { Secondary = 0, Only = 1, None = 2 };

/// How an item that holds a nested block is listed in its own block.
enum class ListChildMetdataBlocksType : std::uint8_t { Normal = 0, Pointer = 1, None = 2 };

struct CustomMetadataItemInfo {
    CustomMetadataItemInfo(std::optional<QString> friendlyName, CustomMetdataItemDataType dataType)
        : FriendlyName(std::move(friendlyName)), DataType(dataType) {}

    std::optional<QString> FriendlyName;
    CustomMetdataItemDataType DataType;
    std::optional<QString> ValueUnits;
    /// By the text form of the value, such as "1".
    std::optional<QHash<QString, QString>> ValueNames;
    /// In display order.
    std::optional<std::vector<std::pair<std::uint32_t, QString>>> ValueFlagNames;
    std::optional<QString> DataFileType; ///< With its dot.
    bool ShouldNotExpand = false;
    bool DoNotShowRawValue = false;
    bool DoNotDisplay = false;
};

struct CustomMetadataSubBlockFormatInfo {
    CustomMetadataSubBlockFormatInfo(QString name, ShowIdInMetdataPathType showIdInPath,
                                     ListChildMetdataBlocksType listChildMetdataBlocks)
        : Name(std::move(name)), ShowIdInPath(showIdInPath), ListChildMetdataBlocks(listChildMetdataBlocks) {}

    QString Name;
    ShowIdInMetdataPathType ShowIdInPath;
    ListChildMetdataBlocksType ListChildMetdataBlocks;
    /// A block with exactly one item shows it without its id.
    bool HideIdOfSingleChild = false;
};

struct CustomContainerFormatInfo {
    CustomContainerFormatInfo() = default;
    explicit CustomContainerFormatInfo(QString name) : Name(std::move(name)) {}

    QString Name;
    /// False: the format has no resolution. Unset: it is read when present.
    std::optional<bool> HasDpi = false;
    bool IsContainerMetadataSupportIncomplete = false;
    bool IsFrameMetadataSupportIncomplete = false;
    bool CanHaveContainerPreview = false;
    bool CanHaveContainerThumbnail = false;
    bool CanHaveFrameThumbnail = false;
};

enum class MetadataValueToStringByteFormat : std::uint8_t { Decimal = 0, Hex = 1, Ascii = 2 };

struct MetadataValueToStringOptions {
    std::optional<std::int32_t> MaxStringLength;
    std::optional<std::int32_t> MaxStringArrayLength;
    /// Also the most bytes shown as ASCII.
    std::optional<std::int32_t> MaxNonStringArrayLength;
    std::optional<std::int32_t> StartAtArrayIndex;
    std::optional<std::int32_t> StartAtStringIndex;
    MetadataValueToStringByteFormat DisplayByteFormat = MetadataValueToStringByteFormat::Decimal;
};

struct MetadataValueToStringResult {
    QString Result;
    bool IsTruncated = false;
    /// Where a caller that pages goes on.
    std::optional<std::int32_t> TruncatedAtArrayIndex;
    std::optional<std::int32_t> TruncatedAtStringIndex;
    bool IsStringifiedByteArray = false;
};

class MetadataDisplayHelper {
public:
    static constexpr int maxMetadataStringLookupKeyLength = 1024;
    static constexpr int minArrayEntryStringLengthToTruncate = 32;
    static constexpr int maxMetadataRationalArraylength = 100;
    static const QByteArray userCommentUnicodeMarker;
    static const QByteArray userCommentJisMarker;

    // Tables and lookups. A value's type is tested only for being bytes.

    static const CustomMetadataItemInfo* GetMetadataItemInfo(CustomMetadataSubBlockFormat format,
                                                             const MetadataValue& id);
    static CustomMetadataSubBlockFormat GetFallbackLookupFormat(CustomMetadataSubBlockFormat format);
    static bool IsVideoMetadataFormat(CustomMetadataSubBlockFormat format);
    static QString GetMetadataFriendlyName(CustomMetadataSubBlockFormat format, const MetadataValue& id,
                                           const MetadataValue& valueOfType, bool useStringId);
    static QString GetMetadataUnits(CustomMetadataSubBlockFormat format, const MetadataValue& id);
    static std::optional<QString> GetDataFileType(CustomMetadataSubBlockFormat format, const MetadataValue& id,
                                                  const MetadataValue& valueOfType);
    static bool IsJpegThumbnailData(CustomMetadataSubBlockFormat format, const MetadataValue& id,
                                    const MetadataValue& valueOfType);
    /// Long strings are cut and end in "..."; arrays become "[Array]" and other compound values "{Complex object}".
    static MetadataValue SanitizeMetadataIdOrSchema(const MetadataValue& value, std::int32_t maxLength);
    static const CustomMetadataSubBlockFormatInfo*
    GetImageMetadataSubBlockFormatInfo(CustomMetadataSubBlockFormat format);
    static CustomMetadataSubBlockFormatInfo
    GetImageMetadataSubBlockFormatInfoOrDefault(CustomMetadataSubBlockFormat format);
    static QString GetMetadataSubBlockPathName(CustomMetadataSubBlockFormat format, const MetadataValue& id);
    static const CustomContainerFormatInfo* GetImageContainerFormatInfo(CustomImageContainerFormat container);
    static QString GetMediaTypeName(const QString& subtype);
    static CustomMetadataSubBlockFormat
    GetCustomMetadataSubBlockFormatFromImageFormat(ImageMetadataSubBlockFormat format);
    static CustomMetadataSubBlockFormat GetCustomMetadataSubBlockFormatFromVideoType(const QString& subtype);
    static QString GetComponentsConfigurationEntryString(std::uint8_t entry);

    // Texts of values.

    static MetadataValueToStringResult MetadataValueToProcessedString(CustomMetadataSubBlockFormat format,
                                                                      const MetadataValue& id,
                                                                      const MetadataValue& value,
                                                                      const MetadataValueToStringOptions& options);
    static MetadataValueToStringResult MetadataValueToRawString(const MetadataValue& value,
                                                                const MetadataValueToStringOptions& options);
    static MetadataValueToStringResult MetadataValueToStringWithoutLookup(bool processed, const MetadataValue& value,
                                                                          const MetadataValueToStringOptions& options);
    static MetadataValueToStringResult&
    TruncateMetadataValueToStringResult(MetadataValueToStringResult& result,
                                        const MetadataValueToStringOptions* options);
    static QString MetadataNonArrayValueProcessedToString(const MetadataValue& value,
                                                          MetadataValueToStringByteFormat byteFormat);
    static QString MetadataNonArrayValueRawToString(const MetadataValue& value,
                                                    MetadataValueToStringByteFormat byteFormat);
    /// A file's text as it is shown and saved: it ends at its first NUL, as it does for the programs that wrote it (a
    /// camera pads its comment with them), and any other control character but a tab or a line break becomes a space.
    static QString ShownText(QString text);
    static MetadataValue GetCorrectedRawMetadataValue(CustomMetadataSubBlockFormat format, const MetadataValue& id,
                                                      const MetadataValue& value);
    static QString GetYCbCrSubSamplingString(const std::vector<std::uint16_t>& values);

    /// How many of the item table's rows have each column, for checking the table.
    struct CatalogueCounts {
        int Formats = 0, Items = 0, ValueNames = 0, FlagNames = 0, Units = 0, DoNotShowRawValue = 0,
            ShouldNotExpand = 0, DoNotDisplay = 0, DataFileTypes = 0;
    };
    static CatalogueCounts CountCatalogue();
};

} // namespace Vistaloom
