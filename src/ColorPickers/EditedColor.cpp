/*
 * Keeps a colour and its seven numbers in step: SetCore derives the numbers from a colour, while
 * Set changes one number and rebuilds the colour from its group.
 */
#include "ColorPickers/EditedColor.h"

#include <algorithm>

namespace Vistaloom {

using enum ColorComponent;

double EditedColor::Maximum(ColorComponent component) {
    return component == Hue ? 360 : component == Red || component == Green || component == Blue ? 255 : 100;
}

AhslColor EditedColor::Hsl() const {
    return {Fraction(Alpha), Fraction(Hue), Fraction(Saturation), Fraction(Lightness)};
}

void EditedColor::Store(ColorComponent component, double value) {
    // Only the number is clamped: a red of 1.5 stays so in the core but reads 255. With 0.0 as the
    // first argument of max, NaN becomes 0.
    At(component) = std::min(Maximum(component), std::max(0.0, value));
}

void EditedColor::SetCore(ArgbColor color, std::optional<double> fallbackHue) {
    core = color;
    Store(Red, color.R * 255);
    Store(Green, color.G * 255);
    Store(Blue, color.B * 255);
    Store(Alpha, color.A * 100);

    const AhslColor hsl = AhslColor::FromArgbColor(color);
    const bool isBlackOrWhite = hsl.L == 0 || hsl.L == 1;
    // Hue 360 comes back from the colour as 0; without the last condition the slider would jump
    // from one end to the other.
    const bool hasOwnHue = !isBlackOrWhite && hsl.S != 0 && !(hsl.H == 0 && Get(Hue) == 360);
    Store(Hue, hasOwnHue ? hsl.H * 360 : fallbackHue.value_or(Get(Hue)));
    if (!isBlackOrWhite)
        Store(Saturation, hsl.S * 100);
    Store(Lightness, hsl.L * 100);
}

ArgbColor EditedColor::Rebuilt(ColorComponent changed) const {
    if (changed == Hue || changed == Saturation || changed == Lightness)
        return Hsl().ToArgbColor();
    // Alpha comes this way too, with the present red, green and blue.
    return {Fraction(Alpha), Fraction(Red), Fraction(Green), Fraction(Blue)};
}

void EditedColor::Set(ColorComponent component, double value) {
    Store(component, value);
    const double stored = Get(component);
    if (const ArgbColor rebuilt = Rebuilt(component); rebuilt != core)
        SetCore(rebuilt);
    At(component) = stored; // The way through the colour and back must not nudge what is being edited.
}

ArgbColor EditedColor::Preview(ColorComponent component, double fraction) const {
    if (component == Hue)
        return AhslColor{1, fraction, 1, 0.5}.ToArgbColor();
    EditedColor moved = *this;
    // Shown opaque, so that the other tracks do not fade with the alpha.
    moved.At(Alpha) = Maximum(Alpha);
    moved.At(component) = fraction * Maximum(component);
    return moved.Rebuilt(component);
}

} // namespace Vistaloom
