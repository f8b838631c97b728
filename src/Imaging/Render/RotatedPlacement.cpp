#include "Imaging/Render/RotatedPlacement.h"

#include "Imaging/Render/PixelKernels.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom {
namespace {

/// Small enough for its footprint, as floats, to stay in the processor's cache.
constexpr int pieceSide = 64;

constexpr TapPolynomials nearestTaps = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}};
constexpr TapPolynomials linearTaps = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, -1, 1, 0}, {0, 1, 0, 0}};
constexpr TapPolynomials cubicTaps = {{-0.5, 1.5, -1.5, 0.5}, {1, -2.5, 2, -0.5}, {-0.5, 0, 0.5, 0}, {0, 1, 0, 0}};

const TapPolynomials& TapsOf(ResamplingFilter filter) {
    if (filter == ResamplingFilter::Nearest)
        return nearestTaps;
    return filter == ResamplingFilter::Cubic || filter == ResamplingFilter::AreaCubic ? cubicTaps : linearTaps;
}

/// A rectangle of the picture as floats. Beyond `source`, its edge pixels repeat.
PixelPatch Widen(const PixelView& source, QRect rect) {
    PixelPatch patch(rect, PixelFormat::RgbaFloat, AlphaMode::Premultiplied);
    const QRect inner = rect & source.Bounds;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto at = [&](int x) { return reinterpret_cast<float*>(patch.View().At(x, y)); };
        LoadPixels(source, inner.x(), std::clamp(y, inner.top(), inner.bottom()), inner.width(), at(inner.x()));
        for (int x = rect.left(); x < inner.left(); ++x)
            std::copy_n(at(inner.left()), 4, at(x));
        for (int x = inner.right() + 1; x <= rect.right(); ++x)
            std::copy_n(at(inner.right()), 4, at(x));
    }
    return patch;
}

double Overlap(double position, int length, double scale) {
    return std::max(0.0, std::min(position * scale, 0.5) + std::min((length - position) * scale, 0.5));
}

} // namespace

RotatedPlacement::RotatedPlacement(const ImagePyramid& image, const Matrix3x2& m, CustomImageInterpolationMode mode)
    : filter(FilterFor(mode)) {
    const double width = image.FullSize().width(), height = image.FullSize().height();
    const double determinant = m.Determinant();
    // The distances between opposite edges. For a picture that is not sheared, these are the lengths of its sides.
    const double acrossWidth = width * std::abs(determinant) / std::hypot(m.M21, m.M22);
    const double acrossHeight = height * std::abs(determinant) / std::hypot(m.M11, m.M12);
    grid = {GridLength(acrossWidth, image.LevelSize(0).width()), GridLength(acrossHeight, image.LevelSize(0).height())};
    // No picture is drawn thinner than half a pixel, which bounds the footprint of a block.
    const double toColumns = std::min(grid.width() / width, 2 * acrossWidth / width) / determinant;
    const double toRows = std::min(grid.height() / height, 2 * acrossHeight / height) / determinant;
    toGrid = QTransform::fromTranslate(-m.M31, -m.M32) *
             QTransform(m.M22 * toColumns, -m.M12 * toRows, -m.M21 * toColumns, m.M11 * toRows, 0, 0);
    scaleX = 1 / std::hypot(toGrid.m11(), toGrid.m21());
    scaleY = 1 / std::hypot(toGrid.m12(), toGrid.m22());
}

QRect RotatedPlacement::Footprint(QRect block) const {
    constexpr double reach = 3;
    const QRectF bounds = toGrid.mapRect(QRectF(block)).adjusted(-reach, -reach, reach, reach);
    return bounds.intersects(QRectF({0, 0}, grid)) ? bounds.toAlignedRect() : QRect();
}

QRect RotatedPlacement::SourceOf(QRect block) const {
    return Footprint(block) & QRect({0, 0}, grid);
}

float RotatedPlacement::Coverage(int x, int y) const {
    const QPointF point = toGrid.map(QPointF(x + 0.5, y + 0.5));
    return static_cast<float>(Overlap(point.x(), grid.width(), scaleX) * Overlap(point.y(), grid.height(), scaleY));
}

void RotatedPlacement::Draw(const PixelView& source, const PixelView& block) const {
    for (const QRect piece : SplitIntoBlocks(block.Bounds, {pieceSide, pieceSide})) {
        if (Footprint(piece).intersects(source.Bounds))
            DrawPiece(source, block.Part(piece));
        else
            block.Clear(piece);
    }
}

void RotatedPlacement::DrawPiece(const PixelView& source, const PixelView& piece) const {
    const QRect rect = piece.Bounds;
    const PixelPatch patch = Widen(source, Footprint(rect));
    // The kernel counts from pixel centres, and takes the pixel before the position when asked for the nearest.
    const double shift = filter == ResamplingFilter::Nearest ? 0 : 0.5;
    std::array<float, pieceSide * 4> row;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QPointF start = toGrid.map(QPointF(0.5, y + 0.5));
        SampleAlongLine(patch.View(),
                        {start.x() - shift, start.y() - shift, toGrid.m11(), toGrid.m12(), rect.x(), rect.width()},
                        TapsOf(filter), row.data());
        // The picture is convex, so a row that is covered at both ends is covered throughout.
        if (Coverage(rect.left(), y) < 1 || Coverage(rect.right(), y) < 1) {
            for (int x = 0; x < rect.width(); ++x) {
                const float coverage = Coverage(rect.x() + x, y);
                for (float& sample : std::span(row).subspan(std::size_t(x) * 4, 4))
                    sample *= coverage;
            }
        }
        StorePixels(row.data(), rect.width(), piece, rect.x(), y);
    }
}

} // namespace Vistaloom
