// Short ways to render and to compare, for the tests of this folder.
#pragma once

#include "Imaging/Render/ImageRenderer.h"
#include "MediaLayout/DrawingLayout.h"
#include "Support/Frames/Frames.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {

using Options = ImageCanvasProcessingOptions;
using Space = BuiltInColorSpaceSetting;

inline ColorDescription Tagged(Space space) {
    return ColorDescription::FromIccProfile(ColorProfile::LoadFromColorSpace(space)->IccBytes());
}

// The layout gets FullSize, not the size of the stored frame, so a reduced frame is placed as
// large as its original.
inline Matrix3x2 Placed(const ImagePyramidPtr& image, double scale, CustomFlipRotation turn = {}, Point offset = {}) {
    return MediaLayoutHelper::GetDrawingTransform(Size(image->FullSize().width(), image->FullSize().height()), turn,
                                                  {scale, scale}, offset);
}

// QSize rounds each scaled side to the nearest whole number, so 50 by 50 at 0.02 is drawn as a
// single pixel.
inline QImage RenderWhole(const ImagePyramidPtr& image, const Options& options = {}, double scale = 1) {
    return RenderImage(image, options, Placed(image, scale), QRect({0, 0}, image->FullSize() * scale)).Image;
}

/// As stored, so premultiplied.
inline Samples FloatPixel(const QImage& image, int x = 0, int y = 0) {
    // The image must store its pixels in the layout of Samples, and x and y must lie inside it.
    return reinterpret_cast<const Samples*>(image.constScanLine(y))[x];
}

/// Between two 8-bit images of one size.
inline int LargestDifference(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    // The smaller byte count keeps the loop inside both buffers when the sizes differ, as
    // EXPECT_EQ does not stop it.
    for (qsizetype i = 0; i < std::min(a.sizeInBytes(), b.sizeInBytes()); ++i)
        largest = std::max(largest, std::abs(a.constBits()[i] - b.constBits()[i]));
    return largest;
}

} // namespace Vistaloom::Testing
