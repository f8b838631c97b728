// A fraction as EXIF and TIFF store it.
#pragma once

#include <QString>

#include <cstdint>

namespace Vistaloom {

struct MetadataRational {
    std::uint32_t Numerator = 0;
    std::uint32_t Denominator = 0;
    bool IsNegative = false;

    /// For example "-1/3".
    QString ToString() const;
    /// Infinite, never NaN, when the denominator is 0.
    double ToDouble() const;

    bool operator==(const MetadataRational&) const = default;
};

/// The numerator is the low half of `value` and the denominator the high half, unless `isBackwards`.
MetadataRational GetProcessedMetadataRational(std::uint64_t value, bool isSigned, bool isBackwards);

} // namespace Vistaloom
