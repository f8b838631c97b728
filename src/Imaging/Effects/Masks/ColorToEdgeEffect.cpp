#include "Imaging/Effects/Masks/ColorToEdgeEffect.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Vistaloom {

namespace {

/// Each channel of a pixel times `factor` / 255, two channels at a time.
QRgb Scaled(QRgb pixel, uint factor) {
    uint redBlue = (pixel & 0xff00ffU) * factor;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ffU) + 0x800080U) >> 8) & 0xff00ffU;
    uint alphaGreen = ((pixel >> 8) & 0xff00ffU) * factor;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ffU) + 0x800080U) & 0xff00ff00U;
    return alphaGreen | redBlue;
}

/// `color` laid over `pixel`, both premultiplied.
QRgb Over(QRgb color, QRgb pixel) {
    const uint keep = 255 - qAlpha(color);
    return keep == 0 ? color : color + Scaled(pixel, keep);
}

} // namespace

QColor ColorToEdgeEffect::CompanionOf(const QColor& color) {
    // Relative luminance of the sRGB primaries, on the stored values: near enough to tell light from dark.
    const double lightness = 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF();
    QColor companion = lightness < 0.5 ? Qt::white : Qt::black;
    companion.setAlpha(color.alpha());
    return companion;
}

QImage ColorToEdgeEffect::Draw(const QImage& source) const {
    QImage edges(source.size(), QImage::Format_ARGB32_Premultiplied);
    edges.fill(Qt::transparent);
    DrawOver(source, edges);
    return edges;
}

void ColorToEdgeEffect::DrawOver(const QImage& source, QImage& target) const {
    const QImage alpha =
        source.format() == QImage::Format_Alpha8 ? source : source.convertToFormat(QImage::Format_Alpha8);
    const QRgb color = qPremultiply(OutputEdgeColor.rgba());
    const QRgb companion = qPremultiply(OutputCompanionColor.rgba());
    const bool hasCompanion = qAlpha(companion) != 0;
    const int width = std::min(alpha.width(), target.width());
    const int height = std::min(alpha.height(), target.height());
    // Rows padded with a clear pixel before and after, as beyond the source nothing is: "at least half opaque" for the
    // rows from y - 1 to y + 2, and "opaque with its four neighbours" from y - 1 to y + 1. The outline is where the
    // first holds and the second does not; the companion line is the outline of the second.
    const auto padded = [&] { return std::vector<uchar>(std::size_t(width) + 2, 0); };
    std::vector<uchar> opaque[4] = {padded(), padded(), padded(), padded()};
    std::vector<uchar> inner[3] = {padded(), padded(), padded()};
    const auto fillOpaque = [&](std::vector<uchar>& line, int y) {
        if (y < 0 || y >= height)
            return std::fill(line.begin(), line.end(), uchar(0));
        const uchar* row = alpha.constScanLine(y);
        for (int x = 0; x < width; ++x)
            line[x + 1] = row[x] >= 128;
    };
    const auto fillInner = [&](std::vector<uchar>& line, const uchar* above, const uchar* row, const uchar* below) {
        for (int x = 0; x < width; ++x)
            line[x + 1] = row[x] & row[x - 1] & row[x + 1] & above[x] & below[x];
    };
    fillOpaque(opaque[2], 0);
    fillOpaque(opaque[3], 1);
    if (hasCompanion)
        fillInner(inner[2], opaque[1].data() + 1, opaque[2].data() + 1, opaque[3].data() + 1);
    // Padded to whole words: 1 on the outline, 2 on its companion.
    std::vector<uchar> edges(std::size_t(width) + sizeof(std::uint64_t), 0);
    for (int y = 0; y < height; ++y) {
        std::rotate(std::begin(opaque), std::begin(opaque) + 1, std::end(opaque));
        fillOpaque(opaque[3], y + 2);
        const uchar* above = opaque[0].data() + 1;
        const uchar* row = opaque[1].data() + 1;
        const uchar* below = opaque[2].data() + 1;
        // Which pixels are edges, in loops that vectorise; then only the words that hold one are visited.
        for (int x = 0; x < width; ++x)
            edges[x] = row[x] & ~(row[x - 1] & row[x + 1] & above[x] & below[x]);
        if (hasCompanion) {
            std::rotate(std::begin(inner), std::begin(inner) + 1, std::end(inner));
            fillInner(inner[2], row, below, opaque[3].data() + 1);
            const uchar* innerAbove = inner[0].data() + 1;
            const uchar* innerRow = inner[1].data() + 1;
            const uchar* innerBelow = inner[2].data() + 1;
            for (int x = 0; x < width; ++x)
                edges[x] |= uchar(
                    (innerRow[x] & ~(innerRow[x - 1] & innerRow[x + 1] & innerAbove[x] & innerBelow[x]) & 1) << 1);
        }
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < width; x += int(sizeof(std::uint64_t))) {
            std::uint64_t word;
            std::memcpy(&word, edges.data() + x, sizeof word);
            if (word == 0)
                continue;
            for (int i = x; i < std::min(width, x + int(sizeof word)); ++i)
                if (edges[i] != 0)
                    out[i] = Over(edges[i] == 1 ? color : companion, out[i]);
        }
    }
}

} // namespace Vistaloom
