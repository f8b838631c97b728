// Places a picture whose sides are parallel to the output's: any scale, mirror and right angle.
//
// It works in upright coordinates, which are the output's own, mirrored and exchanged until they run as the picture's
// do. A reduced picture whose edges fall on whole pixels is made at exactly its final size and then only copied.
#pragma once

#include "Imaging/Render/Placement.h"
#include "Imaging/Render/Resampler.h"

namespace Vistaloom {

class UprightPlacement final : public Placement {
public:
    /// `isTransposed`: the picture's rows run down the output.
    UprightPlacement(const ImagePyramid& image, const Matrix3x2& transform, bool isTransposed,
                     CustomImageInterpolationMode mode);

    QSize Grid() const override { return {sampling.X.SourceLength, sampling.Y.SourceLength}; }
    QRect SourceOf(QRect block) const override;
    void Draw(const PixelView& source, const PixelView& block) const override;

private:
    QPoint ToUpright(QPoint output) const;
    QPoint ToOutput(QPoint upright) const;
    /// The part of a block that the picture touches, in upright coordinates.
    QRect CoveredPart(QRect block) const;
    void CopyToOutput(const PixelView& upright, const PixelView& block) const;

    bool isTransposed, mirrorsX, mirrorsY;
    Sampling sampling;
    QRect covered;
};

} // namespace Vistaloom
