// Places a picture at any angle, with smooth edges.
//
// The grid is as fine as the output, or as the frame if that is coarser. Turning it therefore never reduces it, and
// 4 × 4 pixels are enough for each result.
#pragma once

#include "Imaging/Render/Placement.h"
#include "Imaging/Render/Resampler.h"

#include <QTransform>

namespace Vistaloom {

class RotatedPlacement final : public Placement {
public:
    RotatedPlacement(const ImagePyramid& image, const Matrix3x2& transform, CustomImageInterpolationMode mode);

    QSize Grid() const override { return grid; }
    QRect SourceOf(QRect block) const override;
    void Draw(const PixelView& source, const PixelView& block) const override;

private:
    /// Every grid position that the samples of a block read, including those beyond the picture's edges.
    QRect Footprint(QRect block) const;
    void DrawPiece(const PixelView& source, const PixelView& piece) const;
    /// How much of an output pixel the picture covers.
    float Coverage(int x, int y) const;

    QSize grid;
    ResamplingFilter filter;
    /// From the output to the grid.
    QTransform toGrid;
    /// Output pixels to a grid pixel, measured across the picture's upright and level edges.
    double scaleX, scaleY;
};

} // namespace Vistaloom
