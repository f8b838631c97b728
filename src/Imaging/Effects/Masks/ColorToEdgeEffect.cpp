#include "Imaging/Effects/Masks/ColorToEdgeEffect.h"

namespace Vistaloom {

QImage ColorToEdgeEffect::Draw(const QImage& source) const {
    const QImage alpha = source.convertToFormat(QImage::Format_Alpha8);
    QImage edges(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb color = qPremultiply(OutputEdgeColor.rgba());
    const int width = edges.width();
    for (int y = 0; y < edges.height(); ++y) {
        const uchar* above = y > 0 ? alpha.constScanLine(y - 1) : nullptr;
        const uchar* row = alpha.constScanLine(y);
        const uchar* below = y + 1 < edges.height() ? alpha.constScanLine(y + 1) : nullptr;
        const auto isInside = [width](const uchar* line, int x) {
            return line && x >= 0 && x < width && line[x] >= 128;
        };
        auto* out = reinterpret_cast<QRgb*>(edges.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool isEdge = isInside(row, x) && !(isInside(row, x - 1) && isInside(row, x + 1) &&
                                                      isInside(above, x) && isInside(below, x));
            out[x] = isEdge ? color : 0;
        }
    }
    return edges;
}

} // namespace Vistaloom
