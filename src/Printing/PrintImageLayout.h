// How one image's content sits in its box on a printed page: the scale for each scale option, the flip and rotation
// (the image's own and the quarter turn of auto-rotation), the centring on the part that prints, and the clip to that
// part. Pure functions, any thread.
#pragma once

#include "Printing/PrintPage.h"

namespace Vistaloom::PrintImageLayout {

/// DIPs per source pixel, per axis.
Point GetScale(CustomPrintScaleOption scaleOption, Size imageContainerSize, const CustomPrintJobImage& jobImage,
               CustomFlipRotation extraRotation);

/// Sets the clip and transform of `printImage`, whose box has the size `imageContainerSize`.
void UpdateImageLayout(CustomPrintImage& printImage, CustomPrintScaleOption scaleOption, Size imageContainerSize,
                       const CustomPrintJobImage& jobImage, CustomFlipRotation extraRotation);

} // namespace Vistaloom::PrintImageLayout
