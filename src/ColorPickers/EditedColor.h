// A colour under editing: the colour itself at full precision, which may exceed the range of a screen, and the seven
// numbers that the user sees. Those remember what the colour cannot, such as the hue of a grey.
#pragma once

#include "Foundation/AhslColor.h"

#include <array>
#include <optional>

namespace Vistaloom {

enum class ColorComponent { Hue, Saturation, Lightness, Red, Green, Blue, Alpha };
inline constexpr int ColorComponentCount = 7;

class EditedColor {
public:
    /// Each component runs from 0 to this.
    static double Maximum(ColorComponent component);

    ArgbColor Core() const { return core; }
    double Get(ColorComponent component) const { return components[static_cast<int>(component)]; }
    /// As fractions.
    AhslColor Hsl() const;

    /// `fallbackHue` is in degrees, and counts when the colour has no hue of its own.
    void SetCore(ArgbColor color, std::optional<double> fallbackHue = {});
    /// Builds the colour anew from the clamped numbers, and so brings it into range.
    void Set(ColorComponent component, double value);

    /// What the component's slider shows at a fraction of its length.
    ArgbColor Preview(ColorComponent component, double fraction) const;

private:
    double& At(ColorComponent component) { return components[static_cast<int>(component)]; }
    double Fraction(ColorComponent component) const { return Get(component) / Maximum(component); }
    void Store(ColorComponent component, double value);
    ArgbColor Rebuilt(ColorComponent changed) const;

    ArgbColor core{.A = 1};
    std::array<double, ColorComponentCount> components{0, 0, 0, 0, 0, 0, 100};
};

} // namespace Vistaloom
