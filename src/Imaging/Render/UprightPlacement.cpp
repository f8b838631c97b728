/*
 * Draws blocks of a scaled picture by mapping them into upright coordinates, copying or resampling
 * there, and turning the result back in the last copy. The constructor fixes the mapping, the grid
 * and the covered rectangle, which later calls read without changing them. SourceOf and Draw both
 * start from CoveredPart, so the pixels asked for and the pixels written belong to the same part
 * of a block.
 */
#include "Imaging/Render/UprightPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vistaloom {
namespace {

/// Where the picture lies along one upright axis.
struct Extent {
    // For a negative scale the axis is flipped, which negates the translation: scale -2,
    // translation 100 and 50 pixels cover -100 to 0 instead of 0 to 100.
    Extent(double scale, double translation, int imageLength)
        : Start(scale < 0 ? -translation : translation), Length(std::abs(scale) * imageLength) {
        // A layout that was rounded to whole pixels has come through 32-bit floats since.
        const double tolerance = 0.01 + 4e-7 * (std::abs(Start) + Length);
        // The minimum of 1 keeps a sliver from passing as a whole length of zero: 0.004 is
        // compared with 1 and stays fractional.
        const double start = std::nearbyint(Start), length = std::max(1.0, std::nearbyint(Length));
        IsWhole = std::abs(Start - start) < tolerance && std::abs(Length - length) < tolerance;
        if (IsWhole) {
            Start = start;
            Length = length;
        }
    }

    static int Limited(double position) { return static_cast<int>(std::clamp(position, -1e9, 1e9)); }
    int FirstPixel() const { return Limited(std::floor(Start)); }
    int LastPixel() const { return Limited(std::ceil(Start + Length)) - 1; }

    double Start, Length;
    bool IsWhole;
};

QRect Spanning(QPoint a, QPoint b) {
    return {QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
            QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))};
}

// Pixel p spans p to p + 1, which flips to -p - 1 to -p. So pixel 0 becomes -1, and a second call
// gives the pixel back.
int Mirrored(int pixel, bool mirrors) {
    return mirrors ? -1 - pixel : pixel;
}

template <std::size_t Bytes>
void CopyRow(const std::uint8_t* source, std::ptrdiff_t step, std::uint8_t* target, int count) {
    for (std::ptrdiff_t i = 0; i < count; ++i)
        std::memcpy(target + i * Bytes, source + i * step, Bytes);
}

} // namespace

UprightPlacement::UprightPlacement(const ImagePyramid& image, const Matrix3x2& m, bool isTransposed,
                                   CustomImageInterpolationMode mode)
    : isTransposed(isTransposed) {
    // With exchanged axes the picture's width runs along the output's y, so its scale is M12 and
    // its translation M32.
    const double scaleX = isTransposed ? m.M12 : m.M11, scaleY = isTransposed ? m.M21 : m.M22;
    mirrorsX = scaleX < 0;
    mirrorsY = scaleY < 0;
    const Extent x(scaleX, isTransposed ? m.M32 : m.M31, image.FullSize().width());
    const Extent y(scaleY, isTransposed ? m.M31 : m.M32, image.FullSize().height());
    covered = {QPoint(x.FirstPixel(), y.FirstPixel()), QPoint(x.LastPixel(), y.LastPixel())};

    // Between whole pixels the picture is made on a pyramid level instead. It is then resampled only once, and the
    // grid stays the same through a smooth zoom.
    const QSize available = image.LevelSize(0);
    const QSize grid = (x.IsWhole && y.IsWhole) || mode == CustomImageInterpolationMode::NearestNeighbor
                           ? QSize(GridLength(x.Length, available.width()), GridLength(y.Length, available.height()))
                           : image.LevelSize(image.LevelCovering(x.Length, y.Length));
    sampling = {{FilterFor(mode), grid.width(), x.Length / grid.width(), x.Start},
                {FilterFor(mode), grid.height(), y.Length / grid.height(), y.Start}};
}

QPoint UprightPlacement::ToUpright(QPoint output) const {
    const QPoint point = isTransposed ? output.transposed() : output;
    return {Mirrored(point.x(), mirrorsX), Mirrored(point.y(), mirrorsY)};
}

// Undoes ToUpright in reverse order, because the mirror flags belong to the upright axes.
// Transposed with mirrorsX, output (3, 5) becomes (-6, 3) and returns through (5, 3).
QPoint UprightPlacement::ToOutput(QPoint upright) const {
    const QPoint point(Mirrored(upright.x(), mirrorsX), Mirrored(upright.y(), mirrorsY));
    return isTransposed ? point.transposed() : point;
}

QRect UprightPlacement::CoveredPart(QRect block) const {
    return covered.isEmpty() ? QRect() : Spanning(ToUpright(block.topLeft()), ToUpright(block.bottomRight())) & covered;
}

QRect UprightPlacement::SourceOf(QRect block) const {
    const QRect part = CoveredPart(block);
    return part.isEmpty() ? QRect() : sampling.SourceOf(part);
}

void UprightPlacement::Draw(const PixelView& source, const PixelView& block) const {
    const QRect part = CoveredPart(block.Bounds);
    // The part is in upright coordinates, so a transposed block's size is exchanged before the two
    // are compared. If they differ, the steps below leave some of the block unwritten, and it must
    // not keep old pixels.
    if (part.size() != (isTransposed ? block.Bounds.size().transposed() : block.Bounds.size()))
        block.Clear(block.Bounds);

    if (sampling.IsShift()) {
        PixelView shifted = source;
        shifted.Bounds = part;
        CopyToOutput(shifted, block);
    } else if (!isTransposed && !mirrorsX && !mirrorsY) {
        Resample(source, sampling, block.Part(part));
    } else {
        // Resampling writes in upright order, so a turned or mirrored result needs a patch in
        // between.
        const PixelPatch scaled(part, block.Format, block.Alpha);
        Resample(source, sampling, scaled.View());
        CopyToOutput(scaled.View(), block);
    }
}

void UprightPlacement::CopyToOutput(const PixelView& upright, const PixelView& block) const {
    const QRect target = Spanning(ToOutput(upright.Bounds.topLeft()), ToOutput(upright.Bounds.bottomRight()));
    const std::ptrdiff_t bytes = BytesPerPixel(upright.Format);
    // One pixel to the right in the output, as a move in the upright view; the -1 of mirroring
    // cancels out. Mirrored it is (-1, 0), a step back by one pixel; transposed it is (0, 1), a
    // step of one row.
    const QPoint direction = ToUpright({1, 0}) - ToUpright({0, 0});
    const std::ptrdiff_t step = direction.x() * bytes + direction.y() * upright.Stride;
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const QPoint first = ToUpright({target.x(), y});
        const std::uint8_t* from = upright.At(first.x(), first.y());
        std::uint8_t* to = block.At(target.x(), y);
        if (step == bytes)
            std::memcpy(to, from, target.width() * bytes);
        else
            (bytes == 4 ? CopyRow<4> : CopyRow<16>)(from, step, to, target.width());
    }
}

} // namespace Vistaloom
