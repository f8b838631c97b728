#include "Imaging/Effects/Masks/ColorToEdgeEffect.h"

#include <vector>

namespace Vistaloom {

QImage ColorToEdgeEffect::Draw(const QImage& source) const {
    const QImage alpha =
        source.format() == QImage::Format_Alpha8 ? source : source.convertToFormat(QImage::Format_Alpha8);
    QImage edges(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb color = qPremultiply(OutputEdgeColor.rgba());
    const int width = edges.width();
    // Three rows of "at least half opaque", each with a clear pixel before and after: beyond the source nothing is.
    std::vector<uchar> lines[3];
    for (auto& line : lines)
        line.assign(std::size_t(width) + 2, 0);
    const auto fill = [&](std::vector<uchar>& line, int y) {
        if (y < 0 || y >= edges.height())
            return std::fill(line.begin(), line.end(), uchar(0));
        const uchar* row = alpha.constScanLine(y);
        for (int x = 0; x < width; ++x)
            line[x + 1] = row[x] >= 128;
    };
    fill(lines[1], 0);
    fill(lines[2], 1);
    for (int y = 0; y < edges.height(); ++y) {
        std::swap(lines[0], lines[1]);
        std::swap(lines[1], lines[2]);
        fill(lines[2], y + 1);
        const uchar* above = lines[0].data() + 1;
        const uchar* row = lines[1].data() + 1;
        const uchar* below = lines[2].data() + 1;
        auto* out = reinterpret_cast<QRgb*>(edges.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool isEdge = row[x] && !(row[x - 1] && row[x + 1] && above[x] && below[x]);
            out[x] = isEdge ? color : 0;
        }
    }
    return edges;
}

} // namespace Vistaloom
