#include "Imaging/Encoders/JpegQuality.h"

#include <QtEndian>

#include <cstdlib>
#include <limits>

namespace Vistaloom {
namespace {

// The luminance table of the JPEG standard's Annex K, whose scale libjpeg's quality is.
constexpr int standardLuminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                       14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                       18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                       49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

int ScaledSum(int quality) {
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    int sum = 0;
    for (const int value : standardLuminance)
        sum += std::clamp((value * scale + 50) / 100, 1, 255);
    return sum;
}

} // namespace

std::optional<float> EstimateJpegQuality(const MediaInput& input) {
    const QByteArray head = input.Read(0, 1 << 18);
    for (qsizetype at = 2; at + 4 <= head.size();) {
        if (static_cast<std::uint8_t>(head[at]) != 0xFF)
            return {};
        const auto marker = static_cast<std::uint8_t>(head[at + 1]);
        const int length = qFromBigEndian<quint16>(head.constData() + at + 2);
        if (marker == 0xDA || length < 2)
            return {};
        if (marker == 0xDB) {
            for (qsizetype table = at + 4; table + 65 <= at + 2 + length;) {
                const auto kind = static_cast<std::uint8_t>(head[table]);
                const bool isWide = kind >> 4;
                if (!isWide && (kind & 15) == 0) {
                    int sum = 0;
                    for (int index = 1; index <= 64; ++index)
                        sum += static_cast<std::uint8_t>(head[table + index]);
                    int best = 1, bestDistance = std::numeric_limits<int>::max();
                    for (int quality = 1; quality <= 100; ++quality) {
                        if (const int distance = std::abs(ScaledSum(quality) - sum); distance < bestDistance)
                            best = quality, bestDistance = distance;
                    }
                    return best / 100.0F;
                }
                table += isWide ? 129 : 65;
            }
        }
        at += 2 + length;
    }
    return {};
}

} // namespace Vistaloom
