#include "Support/LargePhoto.h"

#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"

#include <random>

namespace Vistaloom::Testing {

const QImage& LargePhotoPixels() {
    static const QImage pixels = [] {
        QImage image(6000, 4000, QImage::Format_RGB32);
        std::minstd_rand random;
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const auto grain = static_cast<int>(random() % 20);
                row[x] = qRgb(x / 30 + grain, y / 20 + grain, (x + y) / 50 + grain);
            }
        }
        return image;
    }();
    return pixels;
}

std::filesystem::path LargePhoto(int orientation) {
    static const TemporaryFolder folder;
    const std::string name = std::to_string(orientation) + ".jpg";
    return exists(folder / name) ? folder / name
                                 : folder.Write(name, MakeJpeg(LargePhotoPixels(), {.Orientation = orientation}));
}

} // namespace Vistaloom::Testing
