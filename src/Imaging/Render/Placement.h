// The geometric half of rendering: chooses the grid on which the pipeline makes the picture, and carries that grid's
// pixels to where a transform puts them. Immutable, and usable from any number of threads at once.
#pragma once

#include "Imaging/Render/ImagePyramid.h"
#include "Imaging/Render/PixelView.h"
#include "Imaging/Render/RenderingOptions.h"
#include "Platform/Geometry.h"

namespace Vistaloom {

class Placement {
public:
    /// Null when the transform leaves nothing to see.
    static std::unique_ptr<Placement> Create(const ImagePyramid& image, const Matrix3x2& transform,
                                             CustomImageInterpolationMode mode);

    virtual ~Placement() = default;

    virtual QSize Grid() const = 0;
    /// The part of the grid that a block of the output is made from; empty when the picture misses the block.
    virtual QRect SourceOf(QRect block) const = 0;
    /// Writes every pixel of `block`. `source` is `SourceOf` it, and not empty.
    virtual void Draw(const PixelView& source, const PixelView& block) const = 0;

protected:
    /// The whole pixels that cover a length, but no more than the frame has.
    static int GridLength(double length, int available);
};

} // namespace Vistaloom
