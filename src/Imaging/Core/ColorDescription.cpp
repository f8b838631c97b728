/*
 * Turns what a file says about its colours into a `ColorDescription`, starting from ICC bytes,
 * from code points, from chromaticities with a gamma, or from a gamma alone. The last two build a
 * Little CMS profile and serialise it in `Describe`, so they end as profile bytes just as an
 * embedded profile does. `TypeOf` maps a profile's signature to the enumeration and
 * `GetColorSpaceTypeString` goes from there to a name; both rely on one table and one offset,
 * which must change together with the enumeration. Input that describes no colour space gives a
 * default, untagged description, not an error.
 */
#include "Imaging/Core/ColorDescription.h"

#include <algorithm>
#include <array>
#include <memory>

#include <lcms2.h>

namespace Vistaloom {
namespace {

using Profile = std::unique_ptr<void, decltype(&cmsCloseProfile)>;

struct SpaceRow {
    // A plain integer, so that any number read from a profile can be compared without first
    // becoming an enumerator.
    std::uint32_t Signature;
    const char* Name;
};

// In the order of ColorProfileColorSpaceType.
constexpr std::array<SpaceRow, 11> namedSpaces{{
    {cmsSigRgbData, "RGB"},
    {cmsSigGrayData, "Grayscale"},
    {cmsSigCmyData, "CMY"},
    {cmsSigCmykData, "CMYK"},
    {cmsSigXYZData, "XYZ"},
    {cmsSigLabData, "LAB"},
    {cmsSigLuvData, "LUV"},
    {cmsSigYCbCrData, "YCbCr"},
    {cmsSigYxyData, ""},
    {cmsSigHsvData, "HSV"},
    {cmsSigHlsData, "HLS"},
}};

// Color2 is 11, so the offset is 9: 6 channels become value 15, and 15 - 9 gives back "6-color".
constexpr int colorCountOffset = static_cast<int>(ColorProfileColorSpaceType::Color2) - 2;

/// A file can hold any number here, also one that is outside the range of the enumeration.
ColorProfileColorSpaceType TypeOf(std::uint32_t signature) {
    // The row's index is the enumeration's value. This search comes before the channel count, or
    // RGB would turn into the general 3-colour type.
    if (const auto row = std::ranges::find(namedSpaces, signature, &SpaceRow::Signature); row != namedSpaces.end())
        return static_cast<ColorProfileColorSpaceType>(row - namedSpaces.begin());
    // Converting a number beyond the enumeration's range is undefined, so one too large for an int
    // counts as 0 channels and ends as Unknown.
    const int channels =
        std::in_range<int>(signature) ? cmsChannelsOfColorSpace(static_cast<cmsColorSpaceSignature>(signature)) : 0;
    return channels >= 2 ? static_cast<ColorProfileColorSpaceType>(channels + colorCountOffset)
                         : ColorProfileColorSpaceType::Unknown;
}

QString NameOf(Cicp codePoints) {
    QString name;
    switch (codePoints.Primaries) {
    case Cicp::Bt709Primaries:
        // Two pairs have a name of their own and return at once; other BT.709 pairs go on to the
        // suffixes below.
        if (codePoints.Transfer == Cicp::SrgbTransfer)
            return QStringLiteral("sRGB");
        if (codePoints.Transfer == Cicp::LinearTransfer)
            return QStringLiteral("scRGB");
        name = QStringLiteral("BT.709");
        break;
    case 5:
    case 6: name = QStringLiteral("BT.601"); break;
    case Cicp::Bt2020Primaries: name = QStringLiteral("BT.2020"); break;
    case 11: name = QStringLiteral("DCI-P3"); break;
    case Cicp::DisplayP3Primaries: name = QStringLiteral("Display P3"); break;
    // Primaries without a name show both numbers, so 22 with 16 reads "CICP 22/16", and no suffix
    // is added.
    default: return QStringLiteral("CICP %1/%2").arg(codePoints.Primaries).arg(codePoints.Transfer);
    }
    // 9 with 16 gives "BT.2020 PQ". A transfer without a suffix leaves the primaries alone, so 12
    // with 13 is just "Display P3".
    switch (codePoints.Transfer) {
    case Cicp::LinearTransfer: return name + QStringLiteral(" linear");
    case Cicp::PqTransfer: return name + QStringLiteral(" PQ");
    case Cicp::HlgTransfer: return name + QStringLiteral(" HLG");
    default: return name;
    }
}

using ToneCurve = std::unique_ptr<cmsToneCurve, decltype(&cmsFreeToneCurve)>;

ToneCurve CurveOf(double gamma) {
    // NaN fails both comparisons and so gives null too, which the callers turn into an untagged
    // description.
    return {gamma >= 0.1 && gamma <= 10 ? cmsBuildGamma(nullptr, gamma) : nullptr, cmsFreeToneCurve};
}

/// For a profile that was made from a file's tags.
ColorDescription Describe(const Profile& profile, const char* name) {
    if (!profile)
        return {};
    // The tag is copied into the profile when written, so this text can be freed on return.
    const std::unique_ptr<cmsMLU, decltype(&cmsMLUfree)> text(cmsMLUalloc(nullptr, 1), cmsMLUfree);
    cmsMLUsetASCII(text.get(), "en", "US", name);
    cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, text.get());

    // The first call, without a buffer, only measures; the second fills a buffer of that size.
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size))
        return {};
    QByteArray bytes(size, '\0');
    cmsSaveProfileToMem(profile.get(), bytes.data(), &size);

    // Transforms are cached by a profile's bytes, which must therefore not carry
    // the time of their making.
    constexpr int creationDateOffset = 24;
    // Twelve bytes replace twelve, so the length and all later offsets stay valid.
    bytes.replace(creationDateOffset, 12, QByteArray::fromHex("07d000010001000000000000"));
    // `IsFromIccProfileBytes` stays false although there are bytes, because the file itself held
    // only tags. `ImageFrame` therefore accepts such an RGB profile for grey pixels.
    return {bytes, {}, CustomColorProfileInfo{QString::fromLatin1(name), TypeOf(cmsGetColorSpace(profile.get()))}};
}

} // namespace

QString GetColorSpaceTypeString(ColorProfileColorSpaceType type) {
    const int value = static_cast<int>(type);
    if (value >= 0 && value < std::ssize(namedSpaces))
        return QString::fromLatin1(namedSpaces[static_cast<std::size_t>(value)].Name);
    if (type >= ColorProfileColorSpaceType::Color2 && type <= ColorProfileColorSpaceType::Color15)
        return QStringLiteral("%1-color").arg(value - colorCountOffset);
    return {};
}

CustomColorProfileInfo CustomColorProfileInfo::LoadFromBuffer(const QByteArray& iccProfile) {
    CustomColorProfileInfo info;
    // Set before parsing, so that a damaged profile is still reported as one that came from bytes.
    info.IsFromIccProfileBytes = true;
    const Profile profile(cmsOpenProfileFromMem(iccProfile.data(), static_cast<cmsUInt32Number>(iccProfile.size())),
                          cmsCloseProfile);
    if (!profile)
        return info;
    std::array<wchar_t, 512> text{};
    // The size is in bytes and leaves out the last character, which stays zero and ends the text
    // even when a long description is cut.
    cmsGetProfileInfo(profile.get(), cmsInfoDescription, "en", "US", text.data(), sizeof(text) - sizeof(wchar_t));
    info.Description = QString::fromWCharArray(text.data()).trimmed();
    info.ColorSpaceType = TypeOf(cmsGetColorSpace(profile.get()));
    return info;
}

ColorDescription ColorDescription::FromIccProfile(QByteArray profile) {
    ColorDescription description;
    if (!profile.isEmpty()) {
        // The bytes must be read before the next line moves them away. They are kept even if they
        // can't be parsed.
        description.Info = CustomColorProfileInfo::LoadFromBuffer(profile);
        description.IccProfile = std::move(profile);
    }
    return description;
}

ColorDescription ColorDescription::FromCodePoints(Cicp codePoints) {
    // Both 0 and 2 count as not specified.
    const auto isSpecified = [](std::uint8_t value) { return value != 0 && value != 2; };
    if (!isSpecified(codePoints.Primaries) && !isSpecified(codePoints.Transfer))
        return {};
    // 2 with 16 becomes 1 with 16, "BT.709 PQ"; 9 with 2 becomes 9 with 13, "BT.2020".
    if (!isSpecified(codePoints.Primaries))
        codePoints.Primaries = Cicp::Bt709Primaries;
    if (!isSpecified(codePoints.Transfer))
        codePoints.Transfer = Cicp::SrgbTransfer;
    return {{}, codePoints, CustomColorProfileInfo{NameOf(codePoints), ColorProfileColorSpaceType::Rgb, false}};
}

ColorDescription ColorDescription::FromChromaticities(const Chromaticities& primaries, double gamma, const char* name) {
    const ToneCurve curve = CurveOf(gamma);
    // Written as a negation so that NaN is refused as well; the conversion from xyY divides by the
    // white point's y.
    if (!curve || !(primaries.WhiteY > 0))
        return {};
    const cmsCIExyY white{primaries.WhiteX, primaries.WhiteY, 1};
    const cmsCIExyYTRIPLE colorants{{primaries.RedX, primaries.RedY, 1},
                                    {primaries.GreenX, primaries.GreenY, 1},
                                    {primaries.BlueX, primaries.BlueY, 1}};
    // One curve serves all three channels. The profile takes copies, so `curve` remains the only
    // owner and frees it once.
    const std::array curves{curve.get(), curve.get(), curve.get()};
    return Describe({cmsCreateRGBProfile(&white, &colorants, curves.data()), cmsCloseProfile}, name);
}

ColorDescription ColorDescription::FromGrayGamma(double gamma, const char* name) {
    const ToneCurve curve = CurveOf(gamma);
    return curve ? Describe({cmsCreateGrayProfile(cmsD50_xyY(), curve.get()), cmsCloseProfile}, name)
                 : ColorDescription();
}

} // namespace Vistaloom
