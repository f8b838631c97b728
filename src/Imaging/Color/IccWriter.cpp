/*
 * Turns a matrix colour space into the bytes of an ICC profile with Little CMS. The work goes on
 * an in-memory placeholder: header fields first, then the texts and white data, then the colorants
 * and curves from WriteChannels, which gets each tone curve from MakeCurve. A PQ or HLG space with
 * known primaries also gets a cicp tag naming them. The finished profile is saved to memory, and
 * its creation time is overwritten there to keep the output repeatable.
 */
#include "Imaging/Color/IccWriter.h"

#include "Imaging/Color/Lcms.h"
#include "Imaging/Color/ToneMapping.h"
#include "Imaging/Core/ColorDescription.h"

#include <cmath>

namespace Vistaloom {
namespace {

Lcms::Curve MakeCurve(const TransferCurve& curve) {
    // Linear curves come this way too, as a gamma of 1.
    if (curve.GetShape() == TransferCurve::Shape::Gamma)
        return Lcms::Curve(cmsBuildGamma(nullptr, curve.Exponent()));
    if (curve.GetShape() == TransferCurve::Shape::Srgb) {
        // Little CMS's type 4 takes these as g, a, b, c, d: (a * x + b)^g from d upwards, and c *
        // x below it.
        constexpr double parameters[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        return Lcms::Curve(cmsBuildParametricToneCurve(nullptr, 4, parameters));
    }
    // A profile's curve ends at white. Programs that do not read the code points get a tone-mapped picture.
    const ToneMapping toSdr{HdrToneMappingOption::ReinhardExtended, curve.ToLinear()(1)};
    std::array<cmsUInt16Number, 1024> samples{};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float light = curve.ToLinear()(static_cast<float>(i) / (samples.size() - 1));
        // Map keeps the result within 0..1, so the product fits 16 bits. HLG ends at 12.5, which
        // maps to 12.5 * (1 + 12.5 / 156.25) / 13.5 = 1, or 65535.
        samples[i] = static_cast<cmsUInt16Number>(std::lrint(toSdr.Map(light) * 65535));
    }
    return Lcms::Curve(cmsBuildTabulatedToneCurve16(nullptr, samples.size(), samples.data()));
}

void WriteText(cmsHPROFILE profile, cmsTagSignature tag, const QString& value) {
    const Lcms::Text text(cmsMLUalloc(nullptr, 1));
    cmsMLUsetWide(text.get(), "en", "US", value.toStdWString().c_str());
    // Little CMS stores its own copy, so `text` may be freed on return.
    cmsWriteTag(profile, tag, text.get());
}

void WriteChannels(cmsHPROFILE profile, const MatrixColorSpace& space) {
    if (space.IsGray) {
        // A grey profile holds a single curve, so the other two are not stored.
        cmsWriteTag(profile, cmsSigGrayTRCTag, MakeCurve(*space.Curves[0]).get());
        return;
    }
    constexpr cmsTagSignature colorantTags[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    constexpr cmsTagSignature curveTags[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    const auto& rows = space.ToXyz.Rows;
    for (int channel = 0; channel < 3; ++channel) {
        // A column of ToXyz is the XYZ of one primary at full strength.
        const cmsCIEXYZ colorant{rows[0][channel], rows[1][channel], rows[2][channel]};
        cmsWriteTag(profile, colorantTags[channel], &colorant);
        // This compares pointers: equal curves in separate objects are written twice. Channel 0
        // goes first, so there is a tag to link to.
        if (channel > 0 && space.Curves[channel] == space.Curves[0])
            cmsLinkTag(profile, curveTags[channel], curveTags[0]);
        else
            cmsWriteTag(profile, curveTags[channel], MakeCurve(*space.Curves[channel]).get());
    }
}

} // namespace

QByteArray WriteIccProfile(const MatrixColorSpace& space, const QString& description) {
    const Lcms::Profile handle(cmsCreateProfilePlaceholder(nullptr));
    cmsHPROFILE profile = handle.get();
    // Must precede the tags, because Little CMS picks how to encode a tag from the version set at
    // that moment.
    cmsSetProfileVersion(profile, 4.4);
    cmsSetDeviceClass(profile, cmsSigDisplayClass);
    cmsSetColorSpace(profile, space.IsGray ? cmsSigGrayData : cmsSigRgbData);
    cmsSetPCS(profile, cmsSigXYZData);
    WriteText(profile, cmsSigProfileDescriptionTag, description);
    WriteText(profile, cmsSigCopyrightTag, QStringLiteral("No copyright, use freely"));
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsWriteTag(profile, cmsSigChromaticAdaptationTag, space.Adaptation.Rows.data());
    WriteChannels(profile, space);
    if (space.Curves[0]->IsHdr() && space.Primaries) {
        const bool isPq = space.Curves[0]->GetShape() == TransferCurve::Shape::Pq;
        // Coefficients of 0 mean RGB samples, and a flag of 1 means full range.
        const cmsVideoSignalType codes{.ColourPrimaries = static_cast<cmsUInt8Number>(*space.Primaries),
                                       .TransferCharacteristics = isPq ? Cicp::PqTransfer : Cicp::HlgTransfer,
                                       .MatrixCoefficients = 0,
                                       .VideoFullRangeFlag = 1};
        cmsWriteTag(profile, cmsSigcicpTag, &codes);
    }

    cmsUInt32Number size = 0;
    // With no buffer, this call only reports the size needed.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    // The header's creation time, as six 16-bit numbers: 1 January 2024 in place of now.
    constexpr char created[12] = {0x07, '\xe8', 0, 1, 0, 1};
    // The date field starts at byte 24 and is big-endian: 0x07e8 is 2024. The lengths match, so
    // nothing after it moves.
    return bytes.replace(24, sizeof created, created, sizeof created);
}

} // namespace Vistaloom
