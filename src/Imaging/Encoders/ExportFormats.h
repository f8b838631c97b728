// The vocabulary of exported files: the seven output formats, the 33 pixel formats that they may store, and the
// choices that the writers act on. Their numbers are stored in export profiles and never change. The table of what
// each format accepts and can hold is in ExportFormats.cpp; docs/export.md says what every Auto comes to.
#pragma once

#include <QString>

#include <optional>
#include <span>
#include <string_view>

namespace Vistaloom {

enum class CustomExportImageFormat { Jpeg = 0, Png = 1, Gif = 2, Tiff = 3, Bmp = 4, JpegXr = 5, Heic = 6 };
inline constexpr int CustomExportImageFormatCount = 7;

enum class CustomExportPixelFormat {
    Auto = 0,
    Indexed1Bit = 1,
    Indexed2Bit = 2,
    Indexed4Bit = 3,
    Indexed8Bit = 4,
    Gray1Bit = 5,
    Gray2Bit = 6,
    Gray4Bit = 7,
    Gray8Bit = 8,
    Gray16Bit = 9,
    Gray16BitFixedPoint = 10,
    Gray16BitFloat = 11,
    Gray32BitFixedPoint = 12,
    Gray32BitFloat = 13,
    RGB24Bit = 14,
    RGB32Bit = 15,
    RGB48Bit = 16,
    RGB48BitFixedPoint = 17,
    RGB48BitFloat = 18,
    RGB96BitFixedPoint = 19,
    RGB128BitFloat = 20,
    RGB16Bit555 = 21,
    RGB16Bit565 = 22,
    RGB32Bit101010 = 23,
    RGBA32Bit = 24,
    RGBA64Bit = 25,
    RGBA64BitFixedPoint = 26,
    RGBA64BitFloat = 27,
    RGBA128BitFixedPoint = 28,
    RGBA128BitFloat = 29,
    CMYK32Bit = 30,
    CMYK64Bit = 31,
    CMYKA40Bit = 32,
    CMYKA80Bit = 33,
};
inline constexpr int CustomExportPixelFormatCount = 33; ///< Not counting Auto.

enum class CustomExportPixelFormatColorType { Indexed = 0, Gray = 1, RGB = 2, RGBA = 3, CMYK = 4, CMYKA = 5 };
enum class CustomExportPixelFormatNumericType { Integer = 0, FixedPoint = 1, Float = 2 };

struct CustomExportPixelFormatInfo {
    CustomExportPixelFormat PixelFormat = CustomExportPixelFormat::Auto;
    QString Name;
    int BitsPerPixel = 0;
    CustomExportPixelFormatColorType ColorType = CustomExportPixelFormatColorType::RGB;
    CustomExportPixelFormatNumericType NumericType = CustomExportPixelFormatNumericType::Integer;

    bool HasAlpha() const {
        return ColorType == CustomExportPixelFormatColorType::RGBA ||
               ColorType == CustomExportPixelFormatColorType::CMYKA;
    }
    bool IsCmyk() const {
        return ColorType == CustomExportPixelFormatColorType::CMYK ||
               ColorType == CustomExportPixelFormatColorType::CMYKA;
    }
    int ChannelCount() const;
    /// Bits of one sample; 5 for 5-5-5 and 5-6-5, 10 for 10-10-10.
    int BitsPerSample() const;
};

/// Which metadata blocks of the input go into the output.
enum class CustomPreserveMetadataOption { Common = 0, All = 1, None = 2 };

enum class CustomJpegSubsamplingMode { Default = 0, YCbCr420 = 1, YCbCr422 = 2, YCbCr444 = 3, YCbCr440 = 4 };

/// `Maximum` tries every filter on each row and keeps the best, as libpng's adaptive filtering does.
enum class CustomPngCompression { Automatic = 0, None = 1, Maximum = 2, Sub = 3, Up = 4, Average = 5, Paeth = 6 };

/// `Rle` is CCITT modified Huffman. The CCITT kinds apply only to 1-bit pixels.
enum class CustomTiffCompression {
    Automatic = 0,
    None = 1,
    Ccitt3 = 2,
    Ccitt4 = 3,
    Lzw = 4,
    Rle = 5,
    Zip = 6,
    LzwhDifferencing = 7,
};

enum class ExportEmbedColorProfileOption {
    Auto = 0,
    None = 1,
    OutputColorSpace = 2,
    MatchInputExactly = 3,
    DefaultForPixelFormat = 4,
    Custom = 5,
    BuiltIn = 6,
};

/// An ICC block, EXIF's `ColorSpace` tag, or both. The tag can only say sRGB or "uncalibrated".
enum class ExportEmbedColorProfileMethod { Auto = 0, PreferExifTag = 1, Both = 2, NoExifTag = 3 };

enum class CustomExportColorPaletteOption { Auto = 0, KeepExisting = 1, CreateNewPerFrame = 2, CreateNewGlobal = 3 };

enum class ExportComposableFrameDisposalMethod { Auto = 0, DoNotDispose = 1, Clear = 2 };

/// One row of the format table.
struct ExportImageFormatRow {
    CustomExportImageFormat Format;
    std::string_view Extension;                   ///< The one written.
    std::span<const std::string_view> Extensions; ///< Those recognised, in lower case.
    bool SupportsImageQuality = false;
    bool SupportsEmbeddedThumbnail = false;
    bool SupportsMultipleFrames = false;
    bool SupportsTransparency = false;
    bool SupportsHdr = false;
    bool SupportsIndexedPixelFormat = false;
    bool CanRotateViaMetadata = false;
    bool SupportsEmbeddedColorProfiles = false;
    /// In the order in which they are offered.
    std::span<const CustomExportPixelFormat> AllowedPixelFormats;
};

namespace ExportImageFormatHelper {

std::span<const ExportImageFormatRow> Formats();
/// Null for a value outside the enumeration.
const ExportImageFormatRow* RowOf(CustomExportImageFormat format);
const ExportImageFormatRow* RowOf(std::optional<CustomExportImageFormat> format);

/// Any letter case, with its dot. Nothing for an extension that no format writes.
std::optional<CustomExportImageFormat> GetExportImageFormat(std::optional<QStringView> extension);
/// Empty for a value outside the enumeration.
QString GetExtensionForExportImageFormat(CustomExportImageFormat format);

bool CanRotateExportFormatViaMetadata(std::optional<CustomExportImageFormat> format);
bool OutputFormatSupportsImageQuality(std::optional<CustomExportImageFormat> format);
bool OutputFormatSupportsEmbeddedThumbnail(std::optional<CustomExportImageFormat> format);
bool OutputFormatSupportsMultipleFrames(std::optional<CustomExportImageFormat> format);
bool OutputFormatSupportsTransparency(std::optional<CustomExportImageFormat> format);
bool ExportFormatSupportsHdr(std::optional<CustomExportImageFormat> format);
bool ExportFormatSupportsIndexedPixelFormat(std::optional<CustomExportImageFormat> format);
/// Every format but GIF embeds an ICC profile.
bool OutputFormatSupportsEmbeddedColorProfiles(std::optional<CustomExportImageFormat> format);

/// Empty for a value outside the enumeration.
std::span<const CustomExportPixelFormat> GetAllowedExportPixelFormats(CustomExportImageFormat format);
bool IsAllowedExportPixelFormat(CustomExportImageFormat format, CustomExportPixelFormat pixelFormat);
/// Null for Auto and for values outside the enumeration.
const CustomExportPixelFormatInfo* GetExportPixelFormatInfo(CustomExportPixelFormat pixelFormat);
/// The 33 descriptions, in the order of their values.
std::span<const CustomExportPixelFormatInfo> ExportPixelFormatInfoList();

} // namespace ExportImageFormatHelper
} // namespace Vistaloom
