#include "Imaging/Encoders/EmbeddedProfile.h"

#include "Imaging/Color/ColorProfile.h"

namespace Vistaloom {
namespace {

bool IsLinear(const CustomExportPixelFormatInfo& info) {
    return info.NumericType != CustomExportPixelFormatNumericType::Integer;
}

ColorModel ModelOf(const CustomExportPixelFormatInfo& info) {
    return info.ColorType == CustomExportPixelFormatColorType::Gray ? ColorModel::Gray
           : info.IsCmyk()                                          ? ColorModel::Cmyk
                                                                    : ColorModel::Rgb;
}

} // namespace

/// The profile to embed, by the options; empty for none, and for bytes that are no profile.
QByteArray ProfileToEmbed(const CustomExportOptions& options, const ColorDescription& input,
                          const ColorProfilePtr& output, const CustomExportPixelFormatInfo& info) {
    using enum ExportEmbedColorProfileOption;
    const ColorModel model = ModelOf(info);
    QByteArray bytes;
    switch (options.EmbedColorProfileOption.Option) {
    case None: return {};
    case MatchInputExactly: bytes = input.IccProfile; break;
    case DefaultForPixelFormat:
        bytes = (IsLinear(info) ? ColorProfile::ScRgb() : ColorProfile::DefaultFor(model))->IccBytes();
        break;
    case Custom:
        // A file that could not be read, or is no profile, was warned about when it was read: the output goes
        // without it.
        bytes = options.CustomEmbeddingColorProfile;
        if (bytes.isEmpty() || !ColorProfile::LoadFromBuffer(bytes))
            return {};
        break;
    case BuiltIn:
        bytes = ColorProfile::LoadFromColorSpace(options.EmbedColorProfileOption.BuiltInColorSpace)->IccBytes();
        break;
    default: {
        // The input's own bytes while the pixels stay in its space, else the space that they are in.
        const ColorProfilePtr inputProfile =
            input.IccProfile.isEmpty() ? nullptr : ColorProfile::LoadFromBuffer(input.IccProfile);
        bytes = inputProfile && output && inputProfile->IsEquivalentTo(*output) ? input.IccProfile
                : output                                                        ? output->IccBytes()
                                                                                : QByteArray();
    }
    }
    // A profile problem never fails an export: bytes that are no profile, such as an input's damaged one that is
    // to be matched exactly, are left out.
    const ColorProfilePtr parsed = bytes.isEmpty() ? nullptr : ColorProfile::LoadFromBuffer(bytes);
    if (!parsed)
        return {};
    if (parsed && parsed->Model() != model) {
        // Grey is the luma of the output's numbers, so it keeps their curve.
        return model == ColorModel::Gray ? ColorProfile::DefaultFor(ColorModel::Gray)->IccBytes() : QByteArray();
    }
    return bytes;
}

/// EXIF's ColorSpace tag, which says sRGB or "uncalibrated", by the embedding method.
std::optional<int> ExifColorSpace(ExportEmbedColorProfileMethod method, const QByteArray& iccProfile) {
    using enum ExportEmbedColorProfileMethod;
    if (method != PreferExifTag && method != Both)
        return {};
    const ColorProfilePtr embedded = iccProfile.isEmpty() ? nullptr : ColorProfile::LoadFromBuffer(iccProfile);
    return embedded && embedded->IsEquivalentTo(*ColorProfile::Srgb()) ? 1 : 0xFFFF;
}

} // namespace Vistaloom
