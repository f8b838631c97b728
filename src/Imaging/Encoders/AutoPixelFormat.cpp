/*
 * Chooses the pixel format that an export is written in. An explicit wish that the output format
 * allows wins at once. Otherwise the input is tested for inks, palette, grey, float and alpha, in
 * that order, and the first case that fits picks from a list of choices, best first. The order
 * matters: a grey input with alpha, for example, falls past the grey case to the alpha one.
 */
#include "Imaging/Encoders/AutoPixelFormat.h"

namespace Vistaloom {

using enum CustomExportPixelFormat;

CustomExportPixelFormat ResolvePixelFormat(CustomExportImageFormat format, CustomExportPixelFormat wanted,
                                           const CustomPixelFormatInfo& input, bool preferTransparency) {
    if (wanted != Auto && ExportImageFormatHelper::IsAllowedExportPixelFormat(format, wanted))
        return wanted;
    const bool isGray =
        input.ChannelCount == 1 && input.NumericRepresentation != CustomPixelNumericRepresentation::Indexed;
    const bool isIndexed = input.NumericRepresentation == CustomPixelNumericRepresentation::Indexed;
    const bool isFloat = input.NumericRepresentation == CustomPixelNumericRepresentation::Float ||
                         input.NumericRepresentation == CustomPixelNumericRepresentation::Fixed;
    // Float and fixed-point inputs count as deep whatever their bit count.
    const bool isDeep = input.MaxBitsPerChannel() > 8 || isFloat;
    const bool hasAlpha = input.SupportsTransparency || preferTransparency;
    const auto allowed = [&](CustomExportPixelFormat pixelFormat) {
        return ExportImageFormatHelper::IsAllowedExportPixelFormat(format, pixelFormat);
    };
    const auto first = [&](std::initializer_list<CustomExportPixelFormat> choices) {
        for (const CustomExportPixelFormat choice : choices) {
            if (allowed(choice))
                return choice;
        }
        // Reached when the output format allows none of the choices. Its own list must then have
        // an entry, since front() on an empty list is undefined.
        return ExportImageFormatHelper::GetAllowedExportPixelFormats(format).front();
    };
    if (input.IsCmyk)
        return isDeep ? first({CMYK64Bit, CMYK32Bit, RGB48Bit, RGB24Bit}) : first({CMYK32Bit, RGB24Bit});
    if (isIndexed && !hasAlpha)
        return first({Indexed8Bit, RGB24Bit});
    // RGBA32Bit comes second so that transparency survives where a palette is refused.
    if (isIndexed)
        return first({Indexed8Bit, RGBA32Bit, RGB24Bit});
    if (isGray && !hasAlpha)
        return isDeep ? first({Gray16Bit, Gray8Bit, RGB48Bit, RGB24Bit}) : first({Gray8Bit, RGB24Bit});
    if (isFloat && allowed(RGBA64BitFloat))
        return hasAlpha ? RGBA64BitFloat : RGB48BitFloat;
    if (hasAlpha)
        return isDeep ? first({RGBA64Bit, RGBA32Bit, RGB48Bit, RGB24Bit, Indexed8Bit})
                      : first({RGBA32Bit, RGB24Bit, Indexed8Bit});
    return isDeep ? first({RGB48Bit, RGB24Bit, Indexed8Bit}) : first({RGB24Bit, RGB32Bit, Indexed8Bit});
}

} // namespace Vistaloom
