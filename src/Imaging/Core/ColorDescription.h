// What a file says about the meaning of its colours: an ICC profile, ITU-T
// H.273 code points, or nothing. Plain values, usable on any thread. Applying
// them is the job of Imaging/Color.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace Vistaloom {

enum class ColorProfileColorSpaceType {
    Rgb = 0,
    Gray,
    Cmy,
    Cmyk,
    Xyz,
    Lab,
    Luv,
    YCbCr,
    Yxy,
    Hsv,
    Hls,
    Color2 = 11, ///< The values up to `Color15` stand for 3 to 14 colours.
    Color15 = 24,
    Unknown = 25,
};

/// The name of a colour space type, such as "Grayscale" or "6-color"; empty for
/// one that has none.
QString GetColorSpaceTypeString(ColorProfileColorSpaceType type);

/// A colour profile as it is described to the user.
struct CustomColorProfileInfo {
    QString Description;
    ColorProfileColorSpaceType ColorSpaceType = ColorProfileColorSpaceType::Unknown;
    bool IsFromIccProfileBytes = false; ///< False when the file only names its colour space in a tag.

    /// A damaged profile gives an empty description and an unknown type.
    static CustomColorProfileInfo LoadFromBuffer(const QByteArray& iccProfile);

    bool operator==(const CustomColorProfileInfo&) const = default;
};

/// The code points of ITU-T H.273 ("nclx", "cICP"). Decoded pixels are always
/// full-range RGB, so the matrix and the range are not kept.
struct Cicp {
    static constexpr std::uint8_t Bt709Primaries = 1;
    static constexpr std::uint8_t Bt2020Primaries = 9;
    static constexpr std::uint8_t DisplayP3Primaries = 12;

    static constexpr std::uint8_t Bt709Transfer = 1;
    static constexpr std::uint8_t LinearTransfer = 8; ///< Float pixels: 1 is SDR white, as in scRGB.
    static constexpr std::uint8_t SrgbTransfer = 13;
    static constexpr std::uint8_t PqTransfer = 16;
    static constexpr std::uint8_t HlgTransfer = 18;

    std::uint8_t Primaries = Bt709Primaries;
    std::uint8_t Transfer = SrgbTransfer;

    bool operator==(const Cicp&) const = default;
};

/// At most one of `IccProfile` and `CodePoints` is set; with neither, the file
/// is untagged.
struct ColorDescription {
    /// As the file holds it, so possibly damaged or of another colour model than
    /// the pixels. Tags that give chromaticities and a gamma (PNG, BMP, Adobe RGB
    /// in EXIF) arrive here as a profile made from them.
    QByteArray IccProfile;
    std::optional<Cicp> CodePoints;
    std::optional<CustomColorProfileInfo> Info; ///< Set whenever the file is tagged.

    static ColorDescription FromIccProfile(QByteArray profile);

    /// Untagged when neither code point is specified; one that is not is taken
    /// from sRGB.
    static ColorDescription FromCodePoints(Cicp codePoints);

    struct Chromaticities {
        double WhiteX = 0.3127, WhiteY = 0.3290;
        double RedX = 0.64, RedY = 0.33;
        double GreenX = 0.30, GreenY = 0.60;
        double BlueX = 0.15, BlueY = 0.06;
    };

    /// `gamma` is the decoding exponent, such as 2.2. Untagged when the numbers
    /// describe no colour space.
    static ColorDescription FromChromaticities(const Chromaticities& primaries, double gamma, const char* name);

    static ColorDescription FromGrayGamma(double gamma, const char* name);

    bool IsTagged() const { return !IccProfile.isEmpty() || CodePoints; }

    bool operator==(const ColorDescription&) const = default;
};

} // namespace Vistaloom
