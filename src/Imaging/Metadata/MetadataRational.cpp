/*
 * Unpacks a 64-bit value into a fraction and prints or divides it. The sign is kept apart from two
 * unsigned magnitudes, so one type serves signed and unsigned fractions.
 */
#include "Imaging/Metadata/MetadataRational.h"

#include <limits>
#include <utility>

namespace Vistaloom {

QString MetadataRational::ToString() const {
    return (IsNegative ? QStringLiteral("-%1/%2") : QStringLiteral("%1/%2")).arg(Numerator).arg(Denominator);
}

double MetadataRational::ToDouble() const {
    const double magnitude =
        Denominator == 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(Numerator) / Denominator;
    return IsNegative ? -magnitude : magnitude;
}

MetadataRational GetProcessedMetadataRational(std::uint64_t value, bool isSigned, bool isBackwards) {
    auto numerator = static_cast<std::uint32_t>(value);
    auto denominator = static_cast<std::uint32_t>(value >> 32);
    if (isBackwards)
        std::swap(numerator, denominator);
    const auto isNegative = [&](std::uint32_t half) { return isSigned && static_cast<std::int32_t>(half) < 0; };
    // Unsigned negation wraps, so the half 0x80000000 becomes 2147483648, where negating it as an
    // `int32_t` would overflow.
    const auto magnitude = [&](std::uint32_t half) { return isNegative(half) ? 0 - half : half; };
    // Two negative halves cancel: -1 over -3 becomes 1/3.
    return {magnitude(numerator), magnitude(denominator), isNegative(numerator) != isNegative(denominator)};
}

} // namespace Vistaloom
