/*
 * Turns built-in names, ICC bytes and H.273 code points into shared, immutable profiles, and
 * derives related spaces from them. A profile either has a matrix, meaning primaries and curves,
 * or has none, as table profiles and CMYK do, and queries such as MaxRelativeLuminance branch on
 * that. What a file says enters through LoadFromDescription, which goes on to LoadFromCodePoints
 * or to LoadFromBuffer and Parse; both routes hand back a shared built-in object where one
 * matches. ICC bytes and derived spaces are made at first need under once flags, since const
 * objects are used from several threads.
 */
#include "Imaging/Color/ColorProfile.h"

#include "Imaging/Color/IccReader.h"
#include "Imaging/Color/IccWriter.h"
#include "Imaging/Color/RecentCache.h"
#include "Imaging/Core/ColorDescription.h"

#include <QFile>

namespace Vistaloom {
namespace {

using Space = BuiltInColorSpaceSetting;

constexpr char cmykProfilePath[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// The exponent is 2.19921875. It needs a function of its own because a table row holds a function
// without arguments, and Gamma takes one.
TransferCurvePtr AdobeCurve() {
    return TransferCurve::Gamma(563.0 / 256);
}

// The curve is held as a function, not as an object, so that the table can be constexpr. It is
// called when a profile is made or compared.
struct BuiltInRow {
    Space Id;
    const char* Description;
    ColorPrimaries Primaries;
    TransferCurvePtr (*Curve)();
    bool IsUnbounded = false;
};

/// Every built-in space but the CMYK one. Linear spaces are unbounded by nature.
constexpr BuiltInRow builtInRows[] = {
    {Space::Srgb, "sRGB", ColorPrimaries::Srgb, TransferCurve::Srgb},
    {Space::ScRgb, "scRGB", ColorPrimaries::Srgb, TransferCurve::Linear},
    {Space::XyzD50, "XYZ D50", ColorPrimaries::XyzD50, TransferCurve::Linear},
    {Space::AdobeRgb, "Adobe RGB compatible", ColorPrimaries::AdobeRgb, AdobeCurve},
    {Space::AdobeRgbG10, "Adobe RGB primaries, linear curve", ColorPrimaries::AdobeRgb, TransferCurve::Linear},
    {Space::DisplayP3G22, "Display P3", ColorPrimaries::DisplayP3, TransferCurve::Srgb},
    {Space::DisplayP3G10, "Display P3 primaries, linear curve", ColorPrimaries::DisplayP3, TransferCurve::Linear},
    {Space::DisplayP3G2084, "Display P3 primaries, ST 2084 curve", ColorPrimaries::DisplayP3, TransferCurve::Pq},
    {Space::Bt2020G22, "BT.2020 primaries, sRGB curve", ColorPrimaries::Bt2020, TransferCurve::Srgb},
    {Space::Bt2020G10, "BT.2020 primaries, linear curve", ColorPrimaries::Bt2020, TransferCurve::Linear},
    {Space::Bt2020G2084, "BT.2020 primaries, ST 2084 curve", ColorPrimaries::Bt2020, TransferCurve::Pq},
    {Space::SrgbWithHdr, "sRGB with HDR support", ColorPrimaries::Srgb, TransferCurve::Srgb, true},
    {Space::DisplayP3G22WithHdr, "Display P3 with HDR support", ColorPrimaries::DisplayP3, TransferCurve::Srgb, true},
    {Space::Bt2020G22WithHdr, "BT.2020 primaries, sRGB curve with HDR support", ColorPrimaries::Bt2020,
     TransferCurve::Srgb, true},
};

// A code without a curve here, such as 2 or 9, gives null, and LoadFromCodePoints then gives null
// too.
TransferCurvePtr CurveOfCode(int transfer) {
    switch (transfer) {
    // The video curves describe a camera. Stills that name them were made, and are shown everywhere, as sRGB.
    case Cicp::Bt709Transfer:
    case 6:
    case 7:
    case 11:
    case 12:
    case 14:
    case 15:
    case Cicp::SrgbTransfer: return TransferCurve::Srgb();
    case 4: return TransferCurve::Gamma(2.2);
    case 5: return TransferCurve::Gamma(2.8);
    case 17: return TransferCurve::Gamma(2.6);
    case Cicp::LinearTransfer: return TransferCurve::Linear();
    case Cicp::PqTransfer: return TransferCurve::Pq();
    case Cicp::HlgTransfer: return TransferCurve::Hlg();
    default: return nullptr;
    }
}

} // namespace

// Both are defined here because the header only declares MatrixColorSpace, and unique_ptr needs
// the whole type to delete it.
ColorProfile::ColorProfile() = default;
ColorProfile::~ColorProfile() = default;

ColorProfilePtr ColorProfile::Create(MatrixColorSpace space, QString description) {
    std::shared_ptr<ColorProfile> profile(new ColorProfile);
    // IsGray has to be read before space is moved from below. The bytes stay empty, which tells
    // IccBytes to write them when asked.
    profile->model = space.IsGray ? ColorModel::Gray : ColorModel::Rgb;
    profile->description = std::move(description);
    profile->matrix = std::make_unique<const MatrixColorSpace>(std::move(space));
    return profile;
}

// Descriptions are compared first, so that only a built-in of the same name has its ICC bytes
// written for the full comparison. A profile that matches none keeps the bytes it came with, and a
// matrix only if the reader found one.
ColorProfilePtr ColorProfile::Parse(const QByteArray& bytes) {
    auto contents = ReadIccProfile(bytes);
    if (!contents)
        return nullptr;
    // No ICC tag says "with HDR support", so our own profiles are recognised when they come back.
    for (const BuiltInRow& row : builtInRows)
        if (contents->Description == QLatin1String(row.Description) && LoadFromColorSpace(row.Id)->IccBytes() == bytes)
            return LoadFromColorSpace(row.Id);

    std::shared_ptr<ColorProfile> profile(new ColorProfile);
    profile->model = contents->Model;
    profile->description = contents->Description;
    profile->bytes = bytes;
    if (contents->Matrix)
        profile->matrix = std::make_unique<const MatrixColorSpace>(std::move(*contents->Matrix));
    return profile;
}

ColorProfilePtr ColorProfile::LoadBuiltInCmyk() {
    QFile file(QString::fromLatin1(cmykProfilePath));
    // A missing file, an unusable profile and a profile that is not CMYK all fall through to the
    // uncalibrated one.
    if (auto profile = file.open(QIODevice::ReadOnly) ? Parse(file.readAll()) : nullptr;
        profile && profile->AlphaChannelIsColor())
        return profile;
    // Without a profile, ColorTransform takes the inks to be ideal.
    std::shared_ptr<ColorProfile> uncalibrated(new ColorProfile);
    uncalibrated->model = ColorModel::Cmyk;
    uncalibrated->description = QStringLiteral("Uncalibrated CMYK");
    return uncalibrated;
}

ColorProfilePtr ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting space) {
    if (space == Space::AgfaSwopStandard) {
        static const ColorProfilePtr cmyk = LoadBuiltInCmyk();
        return cmyk;
    }
    // The sRGB row must stay in the table: Srgb() comes back to this method, so without that row
    // the fallback would call itself without end.
    const auto* row = std::ranges::find(builtInRows, space, &BuiltInRow::Id);
    if (row == std::end(builtInRows))
        return Srgb();

    // One slot for each row, at the same index, so a space is built once and then shared.
    static std::array<Variant, std::size(builtInRows)> profiles;
    return profiles[row - builtInRows].Get([row] {
        // The result of From is used unchecked, so each row must have primaries that From accepts.
        MatrixColorSpace matrix = *MatrixColorSpace::From(row->Primaries, row->Curve());
        // Or-ing keeps the flag that From has already set, since the linear rows leave their own
        // at false.
        matrix.IsUnbounded |= row->IsUnbounded;
        return Create(std::move(matrix), QString::fromLatin1(row->Description));
    });
}

ColorProfilePtr ColorProfile::DefaultFor(ColorModel model) {
    if (model != ColorModel::Gray)
        return LoadFromColorSpace(model == ColorModel::Cmyk ? Space::AgfaSwopStandard : Space::Srgb);
    // Grey is sRGB with the grey flag set, so it shares the primaries and curve of the default RGB
    // space.
    static const ColorProfilePtr gray = [] {
        MatrixColorSpace space = *Srgb()->Matrix();
        space.IsGray = true;
        return Create(std::move(space), QStringLiteral("Gray, sRGB curve"));
    }();
    return gray;
}

ColorProfilePtr ColorProfile::LoadFromBuffer(const QByteArray& bytes) {
    static RecentCache<QByteArray, ColorProfilePtr> recent(16);
    return recent.Get(bytes, [&] { return Parse(bytes); });
}

// Code points take precedence: the ICC profile is looked at only when there are none.
ColorProfilePtr ColorProfile::LoadFromDescription(const ColorDescription& color) {
    if (const auto& codes = color.CodePoints)
        return LoadFromCodePoints(codes->Primaries, codes->Transfer);
    return color.IccProfile.isEmpty() ? nullptr : LoadFromBuffer(color.IccProfile);
}

ColorProfilePtr ColorProfile::LoadFromCodePoints(int primaries, int transfer) {
    static RecentCache<std::pair<int, int>, ColorProfilePtr> recent(16);
    return recent.Get({primaries, transfer}, [&]() -> ColorProfilePtr {
        const TransferCurvePtr curve = CurveOfCode(transfer);
        auto space = curve ? MatrixColorSpace::From(static_cast<ColorPrimaries>(primaries), curve) : std::nullopt;
        if (!space)
            return nullptr;
        // The first match wins, so the plain rows must come before those with HDR support.
        // Transfer code 6 gives the sRGB curve, for instance, and with sRGB primaries that finds
        // "sRGB" and not "sRGB with HDR support".
        for (const BuiltInRow& row : builtInRows)
            if (row.Primaries == space->Primaries && row.Curve() == curve)
                return LoadFromColorSpace(row.Id);
        return Create(std::move(*space), QStringLiteral("H.273 primaries %1, curve %2").arg(primaries).arg(transfer));
    });
}

// A parsed profile returns its original bytes unchanged. The uncalibrated CMYK profile has neither
// bytes nor matrix, so it returns an empty array.
const QByteArray& ColorProfile::IccBytes() const {
    std::call_once(bytesOnce, [this] {
        if (bytes.isEmpty() && matrix)
            bytes = WriteIccProfile(*matrix, description);
    });
    return bytes;
}

bool ColorProfile::IsLinear() const {
    return matrix && matrix->IsLinear();
}

bool ColorProfile::IsExtendedOutputLuminanceSupported() const {
    return matrix && matrix->IsHdr();
}

// The first curve speaks for all three. With white at 80 cd/m², 12.5 stands for 1000 cd/m² and 125
// for 10000. Linear spaces give 1, although their values may go higher.
double ColorProfile::MaxRelativeLuminance() const {
    if (!matrix)
        return 1;
    switch (matrix->Curves[0]->GetShape()) {
    case TransferCurve::Shape::Pq: return PqToLinear(1);
    case TransferCurve::Shape::Hlg: return 12.5;
    default: return 1;
    }
}

bool ColorProfile::IsEquivalentTo(const ColorProfile& other) const {
    if (matrix && other.matrix)
        return matrix->IsCloseTo(*other.matrix);
    // Reading bytes without the once flag works here because IccBytes writes them only for a
    // profile with a matrix. A profile with a matrix never equals one without.
    return !matrix && !other.matrix && bytes == other.bytes;
}

std::array<float, 3> ColorProfile::LuminanceWeights() const {
    // Without a matrix this refers into the built-in linear BT.2020 profile, which a static array
    // keeps alive after the temporary pointer is gone.
    const MatrixColorSpace& space = matrix ? *matrix : *WithLinearCurve()->matrix;
    // Under the space's own white, which gives the familiar 0.2126, 0.7152 and 0.0722 for sRGB.
    const Tristimulus y = (space.Adaptation.Inverse() * space.ToXyz).Rows[1];
    // Dividing by the sum makes the three weights add up to 1.
    const double sum = y[0] + y[1] + y[2];
    return {static_cast<float>(y[0] / sum), static_cast<float>(y[1] / sum), static_cast<float>(y[2] / sum)};
}

ColorProfilePtr ColorProfile::WithLinearCurve() const {
    if (!matrix)
        return LoadFromColorSpace(Space::Bt2020G10);
    // A grey space goes on even if it is linear, as the result is to be RGB. The profile is
    // returned directly and not kept in `linear`, because an object holding a shared pointer to
    // itself would never be freed.
    if (model == ColorModel::Rgb && IsLinear())
        return shared_from_this();
    return linear.Get(
        [this] { return Create(matrix->WithCurve(TransferCurve::Linear()), description + " (linear curve)"); });
}

ColorProfilePtr ColorProfile::WithSrgbCurve() const {
    if (!matrix)
        return LoadFromColorSpace(Space::Bt2020G22WithHdr);
    return srgbCurve.Get(
        [this] { return Create(matrix->WithCurve(TransferCurve::Srgb()), description + " (sRGB curve)"); });
}

ColorProfilePtr ColorProfile::WithExtendedRange() const {
    // Here too, keeping itself in `extended` would make a cycle.
    if (!matrix || matrix->IsHdr())
        return shared_from_this();
    return extended.Get([this] {
        MatrixColorSpace space = *matrix;
        space.IsUnbounded = true;
        return Create(std::move(space), description);
    });
}

} // namespace Vistaloom
