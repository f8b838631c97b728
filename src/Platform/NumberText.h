// Numbers as text. The default locale is the user's; files and links pass QLocale::c().
#pragma once

#include <QLocale>
#include <QString>

#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>

namespace Vistaloom {

/// Formats by a pattern: `0` is a digit always shown, `#` one shown when it matters, `.` the decimal point, `,` groups
/// thousands, `%` multiplies by 100, and anything else is literal, as in `0.##`, `#,0` and `0.#%`. Patterns for
/// negative numbers and for zero may follow after semicolons. `N2`, `F1` and `D3` mean grouped, fixed and zero-padded.
/// Halves round away from zero, as people expect of printed numbers, and there is no "-0".
QString FormatNumber(double value, QStringView pattern, const QLocale& locale = {});

/// The shortest text that reads back as the same number.
QString FormatNumber(double value, const QLocale& locale = {});
QString FormatNumber(float value, const QLocale& locale = {});

/// Accepts surrounding space, a sign, an exponent and grouped thousands, and "." as the decimal point wherever it
/// cannot be a group separator. Never gives NaN or infinity.
std::optional<double> ParseDouble(QStringView text, const QLocale& locale = {});

/// Accepts surrounding space and a sign.
std::optional<std::int64_t> ParseInt64(QStringView text);

/// Nothing when the number does not fit T.
template <std::integral T = int>
std::optional<T> ParseInteger(QStringView text) {
    const auto value = ParseInt64(text);
    return value && std::in_range<T>(*value) ? std::optional(static_cast<T>(*value)) : std::nullopt;
}

} // namespace Vistaloom
