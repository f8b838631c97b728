// The photo that the speed targets are stated for.
#pragma once

#include <QImage>

#include <filesystem>

namespace Vistaloom::Testing {

/// 24 megapixels of gradients with grain, which compress about as a camera's picture does.
const QImage& LargePhotoPixels();

/// Those pixels as a JPEG file with that EXIF orientation, written at the first call.
std::filesystem::path LargePhoto(int orientation = 1);

} // namespace Vistaloom::Testing
