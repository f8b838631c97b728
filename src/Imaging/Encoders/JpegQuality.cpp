/*
 * Estimates a JPEG's quality by reading the sum of its luminance table and trying the standard
 * table at qualities 1 to 100 for the nearest sum. Comparing sums needs no care for the order in
 * which a file stores the 64 values. The search runs only when a table was found before the first
 * scan.
 */
#include "Imaging/Encoders/JpegQuality.h"

#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/JpegSegments.h"

#include <cstdlib>
#include <limits>

namespace Vistaloom {
namespace {

// The luminance table of the JPEG standard's Annex K, whose scale libjpeg's quality is.
constexpr int standardLuminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                       14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                       18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                       49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// Quality must not be 0, which would divide by zero. Quality 50 gives scale 100, the table as it
// stands; quality 100 gives scale 0, so the clamp lifts every entry to 1 and the sum is 64.
int ScaledSum(int quality) {
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    int sum = 0;
    for (const int value : standardLuminance)
        sum += std::clamp((value * scale + 50) / 100, 1, 255);
    return sum;
}

/// The luminance table's sum, from the first table 0 of 8-bit values before the first scan.
std::optional<int> LuminanceSum(const MediaInput& input) {
    JpegSegments segments(input);
    while (const std::optional<JpegSegment> segment = segments.Next()) {
        if (segment->Code == JpegSegment::StartOfScan)
            return {};
        if (segment->Code != JpegSegment::QuantizationTables)
            continue;
        const QByteArray data = segments.Data(*segment);
        // A segment may hold several tables, each a kind byte and 64 values of one or two bytes; a
        // remainder under 65 bytes ends the walk.
        for (qsizetype table = 0; table + 65 <= data.size();) {
            const std::uint8_t kind = ByteAt(data, table);
            const bool isWide = kind >> 4;
            if (!isWide && (kind & 15) == 0) {
                int sum = 0;
                for (int index = 1; index <= 64; ++index)
                    sum += ByteAt(data, table + index);
                return sum;
            }
            table += isWide ? 129 : 65;
        }
    }
    return {};
}

} // namespace

std::optional<float> EstimateJpegQuality(const MediaInput& input) {
    const std::optional<int> sum = LuminanceSum(input);
    if (!sum)
        return {};
    int best = 1, bestDistance = std::numeric_limits<int>::max();
    // The strict comparison keeps the lowest quality on a tie.
    for (int quality = 1; quality <= 100; ++quality) {
        if (const int distance = std::abs(ScaledSum(quality) - *sum); distance < bestDistance)
            best = quality, bestDistance = distance;
    }
    return best / 100.0F;
}

} // namespace Vistaloom
