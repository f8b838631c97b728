/*
 * Builds the value and text pairs that an export's options are chosen from, as free functions that
 * share no state. The texts are written out here, except for the pixel formats, whose names come
 * from the export engine. A narrowed list starts from a full one and goes through Filtered, so
 * that it keeps the full list's texts and order. Two helpers at the end gather the types of the
 * inputs and ask one rule of several output formats.
 */
#include "ExportPrintCommonComponents/ExportImageOptionLists.h"

#include "ExportEngine/ExportImageFormatHelper.h"
#include "SettingsPanelComponents/Rendering/ImageRenderingViewModelCommon.h"

#include <algorithm>

namespace Vistaloom::ExportImageOptionLists {
namespace {

// Takes the list by value and shortens that copy, so a caller can pass a fresh list or move one
// in. Only an entry's value is tested, not its text, and the entries that stay keep their order.
template <class T, class Keep>
Options<T> Filtered(Options<T> options, Keep keep) {
    std::erase_if(options, [&](const Option<T>& option) { return !keep(option.Value); });
    return options;
}

} // namespace

// The enumerators are brought in inside each function, because names such as None and Auto occur
// in several of these enums and would clash in a shared scope.
Options<CustomPreserveMetadataOption> PreserveMetadataOptions() {
    using enum CustomPreserveMetadataOption;
    return {{Common, "Common properties"}, {All, "All"}, {None, "None"}};
}

Options<CustomPngCompression> PngCompressionOptions() {
    using enum CustomPngCompression;
    return {
        {Automatic, "Automatic"}, {None, "None"},    {Maximum, "Maximum (adaptive filter)"},
        {Sub, "Sub filter"},      {Up, "Up filter"}, {Average, "Average filter"},
        {Paeth, "Paeth filter"},
    };
}

Options<CustomTiffCompression> TiffCompressionOptions(bool isOneBitPixelFormat) {
    using enum CustomTiffCompression;
    Options<CustomTiffCompression> options = {
        {Automatic, "Automatic"},
        {None, "None"},
        {Ccitt3, "CCITT3"},
        {Ccitt4, "CCITT4"},
        {Lzw, "LZW"},
        {Rle, "RLE"},
        {Zip, "ZIP"},
        {LzwhDifferencing, "LZWH differencing"},
    };
    // With true all eight entries stay; with false five remain: Automatic, None, LZW, ZIP and LZWH
    // differencing.
    if (isOneBitPixelFormat)
        return options;
    return Filtered(std::move(options),
                    [](CustomTiffCompression value) { return value != Ccitt3 && value != Ccitt4 && value != Rle; });
}

// The first two entries name the same subsampling but are separate values, so a stored choice of
// the default stays distinct from an explicit 4:2:0.
Options<CustomJpegSubsamplingMode> JpegSubsamplingModes() {
    using enum CustomJpegSubsamplingMode;
    return {
        {Default, "Default (YCbCr 4:2:0)"}, {YCbCr420, "YCbCr 4:2:0"}, {YCbCr422, "YCbCr 4:2:2"},
        {YCbCr444, "YCbCr 4:4:4"},          {YCbCr440, "YCbCr 4:4:0"},
    };
}

Options<ExportEmbedColorProfileOptionWithExtra> EmbedColorProfileOptions() {
    using enum ExportEmbedColorProfileOption;
    return ImageRenderingViewModelCommon::WithCustomAndBuiltIn<ExportEmbedColorProfileOption>(
        {
            {Auto, "Auto"},
            {None, "None"},
            {OutputColorSpace, "Output color space"},
            {MatchInputExactly, "Match input exactly"},
            {DefaultForPixelFormat, "Default for pixel format"},
        },
        true);
}

Options<ExportEmbedColorProfileMethod> EmbedColorProfileMethods() {
    using enum ExportEmbedColorProfileMethod;
    return {
        {Auto, "Auto"},
        {PreferExifTag, "Prefer metadata tag (if possible)"},
        {NoExifTag, "Embed ICC profile only"},
        {Both, "Both embed ICC profile and metadata tag (if possible)"},
    };
}

Options<CustomExportColorPaletteOption> OutputColorPaletteOptionsAll() {
    using enum CustomExportColorPaletteOption;
    return {
        {Auto, "Auto"},
        {KeepExisting, "Keep existing"},
        {CreateNewPerFrame, "Create new (per frame)"},
        {CreateNewGlobal, "Create new (global)"},
    };
}

Options<CustomExportPixelFormat> ExportPixelFormatsAll() {
    // "Auto" is put in by hand ahead of the engine's formats, and OfferedPixelFormats keeps it by
    // its value.
    Options<CustomExportPixelFormat> options = {{CustomExportPixelFormat::Auto, "Auto"}};
    for (const CustomExportPixelFormatInfo& info : ExportImageFormatHelper::ExportPixelFormatInfoList())
        options.push_back({info.PixelFormat, info.Name});
    return options;
}

Options<ExportDpiOption> ExportDpiOptions() {
    using enum ExportDpiOption;
    return {
        {MatchInput, "Match input"}, {SpecifyUniform, "Specify, X = Y"}, {SpecifyNonUniform, "Specify, X \u2260 Y"}};
}

Options<CustomExportPixelFormat> OfferedPixelFormats(std::optional<CustomExportImageFormat> commonOutputFormat) {
    // Without a common format the span is empty, so the search below finds nothing and only "Auto"
    // passes. The span owns nothing and is read only during this call.
    const std::span<const CustomExportPixelFormat> allowed =
        commonOutputFormat ? ExportImageFormatHelper::GetAllowedExportPixelFormats(*commonOutputFormat)
                           : std::span<const CustomExportPixelFormat>();
    return Filtered(ExportPixelFormatsAll(), [&](CustomExportPixelFormat value) {
        return value == CustomExportPixelFormat::Auto || std::ranges::find(allowed, value) != allowed.end();
    });
}

Options<CustomExportColorPaletteOption> OfferedColorPaletteOptions(bool inputsMayBeIndexed, bool outputsGif) {
    using enum CustomExportColorPaletteOption;
    return Filtered(OutputColorPaletteOptionsAll(), [&](CustomExportColorPaletteOption value) {
        // Each condition drops one entry independently of the other. With both arguments false,
        // "Auto" and "Create new (per frame)" remain.
        return (value != KeepExisting || inputsMayBeIndexed) && (value != CreateNewGlobal || outputsGif);
    });
}

// Gives one entry per file in the same order, repeats included, so that positions match those in
// the list. The pointers in the list must not be null, while what File() gives may be.
std::vector<QString> FileTypesOf(const CustomFileList& files) {
    std::vector<QString> types;
    for (const CustomFilePtr& file : files)
        types.push_back(file->File() ? file->File()->FileType() : QString());
    return types;
}

// Stops at the first format that passes, and is false for an empty set. The rule takes an
// optional, but from here it is always given a format.
bool AnyFormat(const std::set<CustomExportImageFormat>& formats, bool (*can)(std::optional<CustomExportImageFormat>)) {
    return std::ranges::any_of(formats, [&](CustomExportImageFormat format) { return can(format); });
}

} // namespace Vistaloom::ExportImageOptionLists
