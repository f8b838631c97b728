// The choices of zoom and alignment. Their numbers are stored in files and never change.
#pragma once

namespace Vistaloom {

enum class ImageZoomOption { Fit = 0, Fill = 1, OneToOne = 2, Custom = 3 };

/// How the first zoom of a newly shown file is chosen.
enum class InitialImageZoomOption {
    Fit = 0,
    Fill = 1,
    MinOfOneToOneFit = 2,
    OneToOne = 3,
    FillOrFitAuto = 4,
    Custom = 5,
};

enum class ImageAlignOption {
    Center = 0,
    TopLeft = 1,
    TopCenter = 2,
    TopRight = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

} // namespace Vistaloom
