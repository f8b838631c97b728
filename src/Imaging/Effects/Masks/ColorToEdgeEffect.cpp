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

/// Calls `visit`(y, above, row, below) for each row of `alpha`, with rows of "at least half opaque" flags that may be
/// read one pixel before and after: beyond the source nothing is.
template <typename Visit>
void ForEachRow(const QImage& alpha, int width, int height, Visit visit) {
    std::vector<uchar> lines[3];
    for (auto& line : lines)
        line.assign(std::size_t(width) + 2, 0);
    const auto fill = [&](std::vector<uchar>& line, int y) {
        if (y < 0 || y >= height)
            return std::fill(line.begin(), line.end(), uchar(0));
        const uchar* row = alpha.constScanLine(y);
        for (int x = 0; x < width; ++x)
            line[x + 1] = row[x] >= 128;
    };
    fill(lines[1], 0);
    fill(lines[2], 1);
    for (int y = 0; y < height; ++y) {
        std::swap(lines[0], lines[1]);
        std::swap(lines[1], lines[2]);
        fill(lines[2], y + 1);
        visit(y, lines[0].data() + 1, lines[1].data() + 1, lines[2].data() + 1);
    }
}

/// The pixels of `alpha` that are at least half opaque with all four neighbours so, opaque; the others clear.
QImage Inside(const QImage& alpha) {
    QImage inside(alpha.size(), QImage::Format_Alpha8);
    ForEachRow(alpha, alpha.width(), alpha.height(),
               [&](int y, const uchar* above, const uchar* row, const uchar* below) {
                   uchar* out = inside.scanLine(y);
                   for (int x = 0; x < alpha.width(); ++x)
                       out[x] = uchar(255 * (row[x] & row[x - 1] & row[x + 1] & above[x] & below[x]));
               });
    return inside;
}

/// Lays `color`, premultiplied, over the pixels of `target` that are at least half opaque in `alpha` and have a
/// neighbour that is not.
void DrawEdges(const QImage& alpha, QRgb color, QImage& target) {
    const uint keep = 255 - qAlpha(color);
    const int width = std::min(alpha.width(), target.width());
    const int height = std::min(alpha.height(), target.height());
    // Padded to whole words.
    std::vector<uchar> edges(std::size_t(width) + sizeof(std::uint64_t), 0);
    ForEachRow(alpha, width, height, [&](int y, const uchar* above, const uchar* row, const uchar* below) {
        // Which pixels are edges, in a loop that vectorises; then only the words that hold one are visited.
        for (int x = 0; x < width; ++x)
            edges[x] = row[x] & ~(row[x - 1] & row[x + 1] & above[x] & below[x]);
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < width; x += int(sizeof(std::uint64_t))) {
            std::uint64_t word;
            std::memcpy(&word, edges.data() + x, sizeof word);
            if (word == 0)
                continue;
            for (int i = x; i < std::min(width, x + int(sizeof word)); ++i)
                if (edges[i])
                    out[i] = keep == 0 ? color : color + Scaled(out[i], keep);
        }
    });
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
    if (OutputCompanionColor.alpha() != 0)
        DrawEdges(Inside(alpha), qPremultiply(OutputCompanionColor.rgba()), target);
    DrawEdges(alpha, qPremultiply(OutputEdgeColor.rgba()), target);
}

} // namespace Vistaloom
