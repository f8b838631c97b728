/*
 * Turns committed text into an optional number and back into formatted text. TakeText parses,
 * applies the rule for invalid input, rounds, clamps and then signals, whereas SetValue stores and
 * shows a number as given, with no clamping.
 */
#include "CoreComponents/NumberBox.h"

#include "Platform/NumberText.h"

#include <cmath>

namespace Vistaloom {

NumberBox::NumberBox(NumberBoxOptions options, QWidget* parent) : TextBox(parent), options(std::move(options)) {
    SetWidthInDigits(9);
    SetTakesNumbersOnly();
    connect(this, &TextBox::Committed, this, &NumberBox::TakeText);
}

void NumberBox::SetValue(std::optional<double> newValue) {
    value = newValue;
    SetStoredText(value ? FormatNumber(*value, options.Pattern) : QString());
}

// The present value stays even if it is now out of range; the limits apply to the next number
// typed.
void NumberBox::SetRange(double minimum, double maximum) {
    options.Minimum = minimum;
    options.Maximum = maximum;
}

void NumberBox::TakeText(const QString& text) {
    std::optional<double> typed = ParseDouble(text);
    if (!typed && options.OnInvalid == InvalidNumber::Restore)
        return;
    if (!typed && options.OnInvalid == InvalidNumber::ClearIfEmpty && !text.trimmed().isEmpty())
        return;
    if (!typed && options.OnInvalid == InvalidNumber::Zero)
        typed = 0;
    // Rounding comes before clamping: with whole numbers up to 10, 10.6 becomes 11 and then 10.
    if (typed)
        typed = std::max(options.Minimum, std::min(options.Maximum, options.IsWhole ? std::round(*typed) : *typed));
    // Two empty values are equal too, so emptying an empty box signals nothing.
    if (typed == value)
        return;

    SetValue(typed);
    if (typed)
        Q_EMIT ValueEdited(*typed);
    else
        Q_EMIT Cleared();
}

} // namespace Vistaloom
