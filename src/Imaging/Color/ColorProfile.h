// A colour space: one of the built-in ones, or an ICC profile. Immutable, shared, and usable from any thread.
#pragma once

#include "Imaging/Color/ColorOptions.h"
#include "Imaging/Core/PixelFormat.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <mutex>

namespace Vistaloom {

class ColorProfile;
struct ColorDescription;
struct MatrixColorSpace;
using ColorProfilePtr = std::shared_ptr<const ColorProfile>;

class ColorProfile : public std::enable_shared_from_this<ColorProfile> {
public:
    /// Never null, and the same object each time. A number outside the enumeration gives sRGB.
    static ColorProfilePtr LoadFromColorSpace(BuiltInColorSpaceSetting space);
    static ColorProfilePtr Srgb() { return LoadFromColorSpace(BuiltInColorSpaceSetting::Srgb); }
    static ColorProfilePtr ScRgb() { return LoadFromColorSpace(BuiltInColorSpaceSetting::ScRgb); }

    /// The space assumed for untagged integer pixels of a kind: sRGB, grey with the sRGB curve, or the built-in CMYK.
    static ColorProfilePtr DefaultFor(ColorModel model);

    /// Null when the bytes are not a usable RGB, grey or CMYK profile. Recently seen bytes give the same object.
    static ColorProfilePtr LoadFromBuffer(const QByteArray& bytes);

    /// The space named by ITU-T H.273 code points, as in HEIF, AVIF and PNG. Null for codes that name none.
    static ColorProfilePtr LoadFromCodePoints(int primaries, int transfer);

    /// The space that a file says its pixels are in. Null when it says nothing usable.
    static ColorProfilePtr LoadFromDescription(const ColorDescription& color);

    /// A space given by its primaries and curves.
    static ColorProfilePtr Create(MatrixColorSpace space, QString description);

    ~ColorProfile();

    ColorModel Model() const { return model; }
    /// Whether the fourth channel of a pixel is black ink.
    bool AlphaChannelIsColor() const { return model == ColorModel::Cmyk; }
    const QString& Description() const { return description; }

    /// The space as an ICC profile, fit to be embedded in a file.
    const QByteArray& IccBytes() const;

    /// Whether values are proportional to light.
    bool IsLinear() const;
    /// Whether the space holds light brighter than SDR white: linear, ST 2084, HLG and "with HDR support" spaces.
    bool IsExtendedOutputLuminanceSupported() const;
    /// Whether pixels mean the same in both spaces, to well within an 8-bit step.
    bool IsEquivalentTo(const ColorProfile& other) const;

    /// What the space multiplies SDR white by of its own accord. White is 80 cd/m² in every space here, since no
    /// display here has an SDR white level of its own.
    double BuiltInWhiteLevelScale() const { return 1; }
    /// The brightest light that the space holds, in multiples of SDR white: 125 for ST 2084, 12.5 for HLG, else 1.
    double MaxRelativeLuminance() const;

    /// The share of linear R, G and B in luminance.
    std::array<float, 3> LuminanceWeights() const;

    /// The RGB space of the same primaries with a linear curve. A profile made of tables gives linear BT.2020.
    ColorProfilePtr WithLinearCurve() const;
    /// The RGB space of the same primaries with the sRGB curve, continued beyond 0..1.
    ColorProfilePtr WithSrgbCurve() const;
    /// The same space with its curves continued beyond 0..1. A profile made of tables gives itself.
    ColorProfilePtr WithExtendedRange() const;

    /// The primaries and curves; null for a profile made of tables.
    const MatrixColorSpace* Matrix() const { return matrix.get(); }

private:
    /// A related space, made when it is first asked for.
    struct Variant {
        std::once_flag Once;
        ColorProfilePtr Profile;

        const ColorProfilePtr& Get(auto make) {
            std::call_once(Once, [&] { Profile = make(); });
            return Profile;
        }
    };

    ColorProfile();
    static ColorProfilePtr Parse(const QByteArray& bytes);
    static ColorProfilePtr LoadBuiltInCmyk();

    ColorModel model = ColorModel::Rgb;
    QString description;
    std::unique_ptr<const MatrixColorSpace> matrix;
    mutable std::once_flag bytesOnce;
    mutable QByteArray bytes;
    mutable Variant linear, srgbCurve, extended;
};

} // namespace Vistaloom
