/*
 * Keeps a number and its text in step for controls that edit both. Set limits and guards a change
 * until its scope ends, Parse judges typed text without storing it, and Load replaces both
 * directly.
 */
#include "Overlays/EffectMask/ViewModels/EffectMaskViewModelBase.h"

#include "Platform/NumberText.h"

#include <cmath>
#include <limits>

namespace Vistaloom {

TextedNumber::TextedNumber(double initial, std::optional<double> minimum, std::optional<double> maximum,
                           QStringView pattern)
    : value(initial), raw(FormatNumber(initial, pattern)), minimum(minimum), maximum(maximum), pattern(pattern) {}

TextedNumber::SetScope TextedNumber::Set(double newValue) {
    if (newValue == value || isSetting || !std::isfinite(newValue))
        return SetScope(nullptr);
    isSetting = true;
    if (minimum && newValue < *minimum)
        newValue = *minimum;
    if (maximum && newValue > *maximum)
        newValue = *maximum;
    value = newValue;
    raw = FormatNumber(value, pattern);
    return SetScope(this);
}

// The text may be rounded: a value of 1/3 shows as "0.33333" under the default pattern, and
// entering that same text must not replace the finer value.
std::optional<double> TextedNumber::Parse(const QString& text) const {
    if (text == raw)
        return std::nullopt;
    const std::optional<double> parsed = ParseDouble(text);
    if (!parsed || !std::isfinite(*parsed) || std::abs(*parsed) > std::numeric_limits<float>::max() || *parsed == value)
        return std::nullopt;
    return parsed;
}

void TextedNumber::Load(double newValue) {
    value = std::isfinite(newValue) ? newValue : 0;
    raw = FormatNumber(value, pattern);
}

} // namespace Vistaloom
