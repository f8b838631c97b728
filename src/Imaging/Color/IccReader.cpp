/*
 * Reads ICC bytes through Little CMS and decides whether a profile can be reduced to primaries and
 * curves. ReadIccProfile first rejects what cannot serve as a source, then hands RGB to
 * ReadRgbSpace and grey to ReadGraySpace; CMYK gets no matrix. An RGB profile without a matrix is
 * still usable and is left to tables, while a grey one has to yield a curve.
 */
#include "Imaging/Color/IccReader.h"

#include "Imaging/Color/Lcms.h"
#include "Imaging/Core/ColorDescription.h"

#include <cmath>

namespace Vistaloom {
namespace {

std::optional<Tristimulus> ReadXyz(cmsHPROFILE profile, cmsTagSignature tag) {
    const auto* value = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tag));
    return value ? std::optional(Tristimulus{value->X, value->Y, value->Z}) : std::nullopt;
}

// Made for every profile, as failing to build it shows that the profile cannot be used as a
// source. ReadGraySpace also measures with it. Little CMS lets the XYZ profile be closed once the
// transform exists.
Lcms::Transform TransformToXyz(cmsHPROFILE profile) {
    const Lcms::Profile xyz(cmsCreateXYZProfile());
    return Lcms::Transform(cmsCreateTransform(profile, cmsFormatterForColorspaceOfProfile(profile, 4, TRUE), xyz.get(),
                                              TYPE_XYZ_FLT, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
}

void ReadWhite(cmsHPROFILE profile, MatrixColorSpace& space) {
    auto white = ReadXyz(profile, cmsSigMediaWhitePointTag).value_or(D50White);
    // Written as a negated test so that NaN falls back to D50 as well.
    if (!(white[0] > 0.1 && white[1] > 0.1 && white[2] > 0.1))
        white = D50White;
    // A version 2 display profile gives the display's own white; any other gives the medium's, adapted to D50.
    const bool isOwnWhite =
        cmsGetEncodedICCversion(profile) < 0x4000000 && cmsGetDeviceClass(profile) == cmsSigDisplayClass;
    space.MediaWhite = isOwnWhite ? D50White : white;
    space.Adaptation = isOwnWhite ? AdaptationToD50(white) : Matrix3{};
    // An adaptation matrix stored in the profile, nine numbers row by row, overrides the one
    // worked out from the white point.
    if (const auto* m = static_cast<const double*>(cmsReadTag(profile, cmsSigChromaticAdaptationTag)))
        space.Adaptation = {{{{m[0], m[1], m[2]}, {m[3], m[4], m[5]}, {m[6], m[7], m[8]}}}};
    // LuminanceWeights inverts this matrix, so one that is nearly singular, or holds NaN, is
    // dropped.
    if (!(std::abs(space.Adaptation.Determinant()) > 0.01))
        space.Adaptation = {};
}

/// The curves of an HDR profile are only a rendition for SDR; its code points say what the pixels really mean.
std::optional<MatrixColorSpace> ReadHdrSpace(cmsHPROFILE profile) {
    const auto* codes = static_cast<const cmsVideoSignalType*>(cmsReadTag(profile, cmsSigcicpTag));
    if (!codes ||
        (codes->TransferCharacteristics != Cicp::PqTransfer && codes->TransferCharacteristics != Cicp::HlgTransfer))
        return std::nullopt;
    // Primaries that From does not know give no space, and ReadRgbSpace then goes on to the
    // colorants and curves.
    return MatrixColorSpace::From(static_cast<ColorPrimaries>(codes->ColourPrimaries),
                                  codes->TransferCharacteristics == Cicp::PqTransfer ? TransferCurve::Pq()
                                                                                     : TransferCurve::Hlg());
}

// An empty result is no error: it means that primaries and curves do not tell the whole story, as
// when the profile has lookup tables.
std::optional<MatrixColorSpace> ReadRgbSpace(cmsHPROFILE profile) {
    if (auto hdr = ReadHdrSpace(profile))
        return hdr;
    const auto red = ReadXyz(profile, cmsSigRedColorantTag);
    const auto green = ReadXyz(profile, cmsSigGreenColorantTag);
    const auto blue = ReadXyz(profile, cmsSigBlueColorantTag);
    if (!red || !green || !blue || cmsIsTag(profile, cmsSigAToB0Tag) || cmsIsTag(profile, cmsSigDToB0Tag))
        return std::nullopt;

    MatrixColorSpace space{.ToXyz = Matrix3::FromColumns(*red, *green, *blue)};
    constexpr cmsTagSignature curveTags[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    const cmsToneCurve* previous = nullptr;
    for (int channel = 0; channel < 3; ++channel) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, curveTags[channel]));
        // A raised black makes the intents differ, which is Little CMS's business.
        if (!curve || !(cmsEvalToneCurveFloat(curve, 0) < 0.0001F))
            return std::nullopt;
        // When two tags give the same curve object, the samples are shared and not taken again.
        // The first channel never looks back, because previous is still null and curve is not.
        space.Curves[channel] =
            curve == previous ? space.Curves[channel - 1] : TransferCurve::Sampled([curve](double value) {
                return cmsEvalToneCurveFloat(curve, static_cast<float>(value));
            });
        previous = curve;
    }
    // Must follow the loop, since it depends on the finished curves. It treats linear profiles
    // like the linear built-in spaces.
    space.IsUnbounded = space.IsLinear();
    ReadWhite(profile, space);
    return space;
}

/// However a grey profile is built, it comes down to one curve, which is measured here.
std::optional<MatrixColorSpace> ReadGraySpace(cmsHPROFILE profile, cmsHTRANSFORM toXyz) {
    const auto luminance = [toXyz](double value) {
        const auto gray = static_cast<float>(value);
        float xyz[3]{};
        cmsDoTransform(toXyz, &gray, xyz, 1);
        return double{xyz[1]};
    };
    // Scaling by the range makes the curve run from 0 to 1. With black at 0.02 and white at 0.92,
    // a luminance of 0.47 becomes 0.5. A profile that gets no lighter from 0 to 1 is refused.
    const double black = luminance(0), range = luminance(1) - black;
    if (!(range > 0))
        return std::nullopt;
    const auto curve = TransferCurve::Sampled([&](double value) { return (luminance(value) - black) / range; });
    // The primaries are only a carrier for the curve. ReadWhite then replaces the white and
    // adaptation that came with them.
    auto space = MatrixColorSpace::From(ColorPrimaries::Srgb, curve);
    space->IsGray = true;
    ReadWhite(profile, *space);
    return space;
}

/// Little CMS accepts primaries that span no space and curves that never leave black.
bool CanShowColors(const MatrixColorSpace& space) {
    // The determinant is near zero when the primaries lie in one plane, and such a matrix has no
    // usable inverse. Each curve must also reach more than 0.01 at full input.
    return std::abs(space.ToXyz.Determinant()) > 0.0001 &&
           std::ranges::all_of(space.Curves, [](const auto& curve) { return curve->ToLinear()(1) > 0.01F; });
}

} // namespace

std::optional<IccContents> ReadIccProfile(const QByteArray& bytes) {
    const Lcms::Profile profile = Lcms::Open(bytes);
    if (!profile)
        return std::nullopt;
    // A file's numbers may lie outside the range of the enumerations.
    const std::uint32_t deviceClass = cmsGetDeviceClass(profile.get());
    const std::uint32_t colorSpace = cmsGetColorSpace(profile.get());
    // Links, abstract profiles and named colours do not describe the space of an image's pixels.
    if (deviceClass == cmsSigLinkClass || deviceClass == cmsSigAbstractClass || deviceClass == cmsSigNamedColorClass ||
        (colorSpace != cmsSigRgbData && colorSpace != cmsSigGrayData && colorSpace != cmsSigCmykData))
        return std::nullopt;
    const Lcms::Transform toXyz = TransformToXyz(profile.get());
    if (!toXyz)
        return std::nullopt;

    IccContents contents{.Description = CustomColorProfileInfo::LoadFromBuffer(bytes).Description};
    if (colorSpace == cmsSigCmykData) {
        // Matrix stays empty, so ColorTransform takes CMYK through tables or ideal inks.
        contents.Model = ColorModel::Cmyk;
    } else if (colorSpace == cmsSigRgbData) {
        contents.Matrix = ReadRgbSpace(profile.get());
    } else {
        contents.Model = ColorModel::Gray;
        contents.Matrix = ReadGraySpace(profile.get(), toXyz.get());
        if (!contents.Matrix)
            return std::nullopt;
    }
    if (contents.Matrix && !CanShowColors(*contents.Matrix))
        return std::nullopt;
    return contents;
}

} // namespace Vistaloom
