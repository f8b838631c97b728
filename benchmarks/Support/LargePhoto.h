// The photo that the speed targets are stated for.
#pragma once

#include <QImage>

#include <filesystem>

namespace Vistaloom::Testing {

/// 24 megapixels of gradients with grain, which compress about as a camera's picture does.
const QImage& LargePhotoPixels();

/// Those pixels as a JPEG file with that EXIF orientation, written at the first call.
std::filesystem::path LargePhoto(int orientation = 1);

/// Those pixels as a JPEG with a restart marker after each row of blocks, as cameras often write them.
std::filesystem::path LargePhotoWithRestartMarkers();

/// Those pixels, or their mirror image, as a TIFF of 8-bit RGB in strips, compressed with LZW, as `vips copy` writes
/// it.
std::filesystem::path LargeTiff(bool isMirrored = false);

enum class HeicLayout {
    Grid,   ///< Tiles of 512 x 512 pixels with a Display P3 profile, as a phone writes them.
    Single, ///< One coded picture, as heif-enc writes it.
};

/// Those pixels, or their mirror image, as a HEIC at heif-enc's own quality.
std::filesystem::path LargeHeic(HeicLayout layout, bool isMirrored = false);

} // namespace Vistaloom::Testing
