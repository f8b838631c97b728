/*
 * Answers questions about export formats by looking them up in two tables: one row per image
 * format, and one description per pixel format. Both are indexed by enumeration value, the pixel
 * table less one because Auto has no entry, so rows must stand in the order of their enumerators.
 * The capability queries and the list of allowed pixel formats go through RowOf, which turns an
 * absent or out-of-range format into null, and each caller turns that into false or an empty
 * result. The spans and pointers handed out refer to static storage, so callers neither own nor
 * free them.
 */
#include "Imaging/Encoders/ExportFormats.h"

#include <algorithm>
#include <array>

namespace Vistaloom {
namespace {

using enum CustomExportPixelFormat;
using Color = CustomExportPixelFormatColorType;
using Numeric = CustomExportPixelFormatNumericType;

// The lookup lowers the caller's text and compares it whole, so an entry here must be in lower
// case and start with its dot, or it would never match. No extension may stand in two lists, since
// the first row that has it wins. The rows keep spans into these arrays, which therefore need
// static storage.
constexpr std::string_view jpegExtensions[] = {".jpg", ".jpeg", ".jpe", ".jfif", ".jif"};
constexpr std::string_view pngExtensions[] = {".png"};
constexpr std::string_view gifExtensions[] = {".gif"};
constexpr std::string_view tiffExtensions[] = {".tiff", ".tif"};
constexpr std::string_view bmpExtensions[] = {".bmp"};
constexpr std::string_view jpegXrExtensions[] = {".jxr", ".wdp"};
// The order here does not decide the extension written; the row names that separately, as with
// .heic, which comes last in this list.
constexpr std::string_view heicExtensions[] = {".heif", ".hif", ".heic"};

// These lists are what IsAllowedExportPixelFormat searches. Auto stands in none of them, so it has
// to be resolved to a concrete format before it is checked. The row's indexed flag is not derived
// from its list: adding or removing the Indexed formats of a list means changing that flag as
// well.
constexpr CustomExportPixelFormat jpegPixels[] = {Gray8Bit, RGB24Bit, CMYK32Bit};
constexpr CustomExportPixelFormat pngPixels[] = {Indexed1Bit, Indexed2Bit, Indexed4Bit, Indexed8Bit, Gray1Bit,
                                                 Gray2Bit,    Gray4Bit,    Gray8Bit,    Gray16Bit,   RGB24Bit,
                                                 RGB48Bit,    RGBA32Bit,   RGBA64Bit};
// With no alpha format here, GIF's transparency flag cannot be inferred from its pixel formats;
// the row states it by itself.
constexpr CustomExportPixelFormat gifPixels[] = {Indexed8Bit};
constexpr CustomExportPixelFormat tiffPixels[] = {Indexed1Bit, Indexed4Bit, Indexed8Bit, Gray1Bit,
                                                  Gray4Bit,    Gray8Bit,    Gray16Bit,   RGB24Bit,
                                                  RGB48Bit,    RGBA32Bit,   RGBA64Bit,   CMYK32Bit};
constexpr CustomExportPixelFormat bmpPixels[] = {Indexed1Bit, Indexed4Bit, Indexed8Bit, RGB16Bit555,
                                                 RGB16Bit565, RGB24Bit,    RGBA32Bit,   RGBA64BitFixedPoint};
// The floating-point formats appear in this list alone, in step with JPEG XR being the only row
// marked for HDR.
constexpr CustomExportPixelFormat jpegXrPixels[] = {
    Gray1Bit,       Gray8Bit,  Gray16Bit,           Gray16BitFixedPoint, Gray16BitFloat,       RGB24Bit,
    RGB32Bit101010, RGB48Bit,  RGB48BitFixedPoint,  RGB48BitFloat,       RGB96BitFixedPoint,   RGB128BitFloat,
    RGBA32Bit,      RGBA64Bit, RGBA64BitFixedPoint, RGBA64BitFloat,      RGBA128BitFixedPoint, RGBA128BitFloat,
    CMYK32Bit,      CMYK64Bit, CMYKA40Bit,          CMYKA80Bit};
constexpr CustomExportPixelFormat heicPixels[] = {RGB32Bit};

using enum CustomExportImageFormat;
// Columns: quality, thumbnail, frames, transparency, HDR, indexed, rotation by tag, ICC profile.
constexpr std::array<ExportImageFormatRow, CustomExportImageFormatCount> formats{{
    {Jpeg, ".jpg", jpegExtensions, true, true, false, false, false, false, true, true, jpegPixels},
    {Png, ".png", pngExtensions, false, false, false, true, false, true, false, true, pngPixels},
    {Gif, ".gif", gifExtensions, false, false, true, true, false, true, false, false, gifPixels},
    {Tiff, ".tiff", tiffExtensions, false, false, true, true, false, true, false, true, tiffPixels},
    {Bmp, ".bmp", bmpExtensions, false, false, false, true, false, true, false, true, bmpPixels},
    {JpegXr, ".jxr", jpegXrExtensions, true, true, false, true, true, false, true, true, jpegXrPixels},
    {Heic, ".heic", heicExtensions, true, true, false, false, false, false, true, true, heicPixels},
}};

// The name is converted to a QString at run time, which is why the table of descriptions is not
// constexpr like the format table.
CustomExportPixelFormatInfo Info(CustomExportPixelFormat format, const char* name, int bits, Color color,
                                 Numeric numeric) {
    return {format, QString::fromLatin1(name), bits, color, numeric};
}

// The table is built on the first call, and C++ makes that initialisation happen once even when
// threads race for it. Later calls return the same array, so pointers into it stay valid until
// static objects are destroyed at exit.
const std::array<CustomExportPixelFormatInfo, CustomExportPixelFormatCount>& PixelFormatInfos() {
    static const std::array<CustomExportPixelFormatInfo, CustomExportPixelFormatCount> infos{{
        Info(Indexed1Bit, "Indexed 1bpp", 1, Color::Indexed, Numeric::Integer),
        Info(Indexed2Bit, "Indexed 2bpp", 2, Color::Indexed, Numeric::Integer),
        Info(Indexed4Bit, "Indexed 4bpp", 4, Color::Indexed, Numeric::Integer),
        Info(Indexed8Bit, "Indexed 8bpp", 8, Color::Indexed, Numeric::Integer),
        Info(Gray1Bit, "Grayscale 1bpp integer", 1, Color::Gray, Numeric::Integer),
        Info(Gray2Bit, "Grayscale 2bpp integer", 2, Color::Gray, Numeric::Integer),
        Info(Gray4Bit, "Grayscale 4bpp integer", 4, Color::Gray, Numeric::Integer),
        Info(Gray8Bit, "Grayscale 8bpp integer", 8, Color::Gray, Numeric::Integer),
        Info(Gray16Bit, "Grayscale 16bpp integer", 16, Color::Gray, Numeric::Integer),
        Info(Gray16BitFixedPoint, "Grayscale 16bpp fixed point", 16, Color::Gray, Numeric::FixedPoint),
        Info(Gray16BitFloat, "Grayscale 16bpp float", 16, Color::Gray, Numeric::Float),
        Info(Gray32BitFixedPoint, "Grayscale 32bpp fixed point", 32, Color::Gray, Numeric::FixedPoint),
        Info(Gray32BitFloat, "Grayscale 32bpp float", 32, Color::Gray, Numeric::Float),
        Info(RGB24Bit, "RGB 24bpp integer", 24, Color::RGB, Numeric::Integer),
        Info(RGB32Bit, "RGB 32bpp (8-8-8 bit) integer", 32, Color::RGB, Numeric::Integer),
        Info(RGB48Bit, "RGB 48bpp integer", 48, Color::RGB, Numeric::Integer),
        Info(RGB48BitFixedPoint, "RGB 48bpp fixed point", 48, Color::RGB, Numeric::FixedPoint),
        Info(RGB48BitFloat, "RGB 48bpp float", 48, Color::RGB, Numeric::Float),
        Info(RGB96BitFixedPoint, "RGB 96bpp fixed point", 96, Color::RGB, Numeric::FixedPoint),
        Info(RGB128BitFloat, "RGB 128bpp (32-32-32 bit) float", 128, Color::RGB, Numeric::Float),
        Info(RGB16Bit555, "RGB 16bpp (5-5-5 bit) integer", 16, Color::RGB, Numeric::Integer),
        Info(RGB16Bit565, "RGB 16bpp (5-6-5 bit) integer", 16, Color::RGB, Numeric::Integer),
        Info(RGB32Bit101010, "RGB 32bpp (10-10-10 bit) integer", 32, Color::RGB, Numeric::Integer),
        Info(RGBA32Bit, "RGBA 32bpp integer", 32, Color::RGBA, Numeric::Integer),
        Info(RGBA64Bit, "RGBA 64bpp integer", 64, Color::RGBA, Numeric::Integer),
        Info(RGBA64BitFixedPoint, "RGBA 64bpp fixed point", 64, Color::RGBA, Numeric::FixedPoint),
        Info(RGBA64BitFloat, "RGBA 64bpp float", 64, Color::RGBA, Numeric::Float),
        Info(RGBA128BitFixedPoint, "RGBA 128bpp fixed point", 128, Color::RGBA, Numeric::FixedPoint),
        Info(RGBA128BitFloat, "RGBA 128bpp float", 128, Color::RGBA, Numeric::Float),
        Info(CMYK32Bit, "CMYK 32bpp integer", 32, Color::CMYK, Numeric::Integer),
        Info(CMYK64Bit, "CMYK 64bpp integer", 64, Color::CMYK, Numeric::Integer),
        Info(CMYKA40Bit, "CMYKA 40bpp integer", 40, Color::CMYKA, Numeric::Integer),
        Info(CMYKA80Bit, "CMYKA 80bpp integer", 80, Color::CMYKA, Numeric::Integer),
    }};
    return infos;
}

} // namespace

// Counts the samples that carry colour or alpha, not padding: RGB32Bit gives 3 although its pixel
// has room for four bytes. An indexed pixel is one sample, its palette index.
int CustomExportPixelFormatInfo::ChannelCount() const {
    switch (ColorType) {
    case Color::Indexed:
    case Color::Gray: return 1;
    case Color::RGB: return 3;
    case Color::RGBA:
    case Color::CMYK: return 4;
    case Color::CMYKA: return 5;
    }
    // Reached only by a value outside the enumeration. It must not be zero, because BitsPerSample
    // divides by this count.
    return 3;
}

// Division works where the samples fill the pixel evenly: RGB48Bit gives 48 / 3 = 16 and
// CMYKA40Bit gives 40 / 5 = 8. The formats named below have padding or uneven samples. Without its
// case RGB32Bit would give 32 / 3 = 10, and RGB128BitFloat 128 / 3 = 42.
int CustomExportPixelFormatInfo::BitsPerSample() const {
    switch (PixelFormat) {
    case RGB32Bit: return 8; // The fourth sample is padding.
    case RGB128BitFloat: return 32;
    // For 5-6-5 this is the width of red and blue; green has one bit more, so the result times the
    // channel count is 15, not 16.
    case RGB16Bit555:
    case RGB16Bit565: return 5;
    case RGB32Bit101010: return 10;
    default: return BitsPerPixel / ChannelCount();
    }
}

namespace ExportImageFormatHelper {

std::span<const ExportImageFormatRow> Formats() {
    return formats;
}

// The conversion to an unsigned type lets one comparison reject both ends: a negative value
// becomes a huge index and fails it just as 7 does.
const ExportImageFormatRow* RowOf(CustomExportImageFormat format) {
    const auto index = static_cast<std::size_t>(format);
    return index < formats.size() ? &formats[index] : nullptr;
}

// An absent format gives null, the same as an unknown one, so callers need a single check for
// both.
const ExportImageFormatRow* RowOf(std::optional<CustomExportImageFormat> format) {
    return format ? RowOf(*format) : nullptr;
}

std::optional<CustomExportImageFormat> GetExportImageFormat(std::optional<QStringView> extension) {
    if (!extension)
        return {};
    // This must be a named variable, since the string_view made in the loop points into its bytes.
    // As an example, ".JPE" becomes ".jpe" and matches the JPEG row, while "jpe" without the dot
    // matches nothing.
    const QByteArray lower = extension->toString().toLower().toUtf8();
    for (const ExportImageFormatRow& row : formats) {
        if (std::ranges::find(row.Extensions, std::string_view(lower.constData(), lower.size())) !=
            row.Extensions.end())
            return row.Format;
    }
    return {};
}

// The length is passed along because a string_view does not promise a terminating zero.
QString GetExtensionForExportImageFormat(CustomExportImageFormat format) {
    const ExportImageFormatRow* row = RowOf(format);
    return row ? QString::fromLatin1(row->Extension.data(), static_cast<qsizetype>(row->Extension.size())) : QString();
}

// Defines one query per flag, all with the same fallback: false when the format is absent or
// outside the enumeration. A caller thus cannot tell "unknown format" from "not supported".
#define VISTALOOM_CAPABILITY(Function, Member)                                                                         \
    bool Function(std::optional<CustomExportImageFormat> format) {                                                     \
        const ExportImageFormatRow* row = RowOf(format);                                                               \
        return row && row->Member;                                                                                     \
    }
// Each line ties a public function to the row field it reads. ExportFormatSupportsHdr, for
// instance, finds the row of JpegXr at index 5 and returns true, and for Png at index 1 returns
// false.
VISTALOOM_CAPABILITY(CanRotateExportFormatViaMetadata, CanRotateViaMetadata)
VISTALOOM_CAPABILITY(OutputFormatSupportsImageQuality, SupportsImageQuality)
VISTALOOM_CAPABILITY(OutputFormatSupportsEmbeddedThumbnail, SupportsEmbeddedThumbnail)
VISTALOOM_CAPABILITY(OutputFormatSupportsMultipleFrames, SupportsMultipleFrames)
VISTALOOM_CAPABILITY(OutputFormatSupportsTransparency, SupportsTransparency)
VISTALOOM_CAPABILITY(ExportFormatSupportsHdr, SupportsHdr)
VISTALOOM_CAPABILITY(ExportFormatSupportsIndexedPixelFormat, SupportsIndexedPixelFormat)
VISTALOOM_CAPABILITY(OutputFormatSupportsEmbeddedColorProfiles, SupportsEmbeddedColorProfiles)
#undef VISTALOOM_CAPABILITY

std::span<const CustomExportPixelFormat> GetAllowedExportPixelFormats(CustomExportImageFormat format) {
    const ExportImageFormatRow* row = RowOf(format);
    return row ? row->AllowedPixelFormats : std::span<const CustomExportPixelFormat>();
}

// An unknown image format gives an empty list, in which the search ends at once, so the answer is
// false without a check of its own.
bool IsAllowedExportPixelFormat(CustomExportImageFormat format, CustomExportPixelFormat pixelFormat) {
    const auto allowed = GetAllowedExportPixelFormats(format);
    return std::ranges::find(allowed, pixelFormat) != allowed.end();
}

const CustomExportPixelFormatInfo* GetExportPixelFormatInfo(CustomExportPixelFormat pixelFormat) {
    // Values start at 1 after Auto, so RGB24Bit, 14, is found at index 13 and the last, 33, at
    // index 32. Auto becomes -1, which is why the index is signed and tested against zero.
    const int index = static_cast<int>(pixelFormat) - 1;
    return index >= 0 && index < CustomExportPixelFormatCount ? &PixelFormatInfos()[index] : nullptr;
}

std::span<const CustomExportPixelFormatInfo> ExportPixelFormatInfoList() {
    return PixelFormatInfos();
}

} // namespace ExportImageFormatHelper
} // namespace Vistaloom
