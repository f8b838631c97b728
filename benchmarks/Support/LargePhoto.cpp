/*
 * Makes one large picture and encodes it in several formats for the benchmarks. The functions name
 * a file in a shared temporary folder and run the encoder only if it is missing, so the name must
 * tell every variant apart. The TIFF and the single-picture HEIC are converted from the JPEG by
 * outside tools, so asking for one of them may write the JPEG first.
 */
#include "Support/LargePhoto.h"

#include "Support/Media/GridHeic.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"

#include <functional>

#include <libheif/heif.h>

namespace Vistaloom::Testing {
namespace {

const TemporaryFolder& Folder() {
    static const TemporaryFolder folder;
    return folder;
}

/// The file of that name in the folder, written by `write` at the first call.
std::filesystem::path Made(const std::string& name, const std::function<void(const std::filesystem::path&)>& write) {
    const std::filesystem::path file = Folder() / name;
    // The unqualified `exists` is found in std::filesystem through its argument's type.
    if (!exists(file))
        write(file);
    return file;
}

} // namespace

const QImage& LargePhotoPixels() {
    static const QImage pixels = GrainyPicture({6000, 4000});
    return pixels;
}

std::filesystem::path LargePhoto(int orientation) {
    return Made(std::to_string(orientation) + ".jpg", [&](const std::filesystem::path& file) {
        // Write takes the bare name, "6.jpg" for orientation 6, though `file` is the full path
        // that Made checks.
        Folder().Write(file.filename(), MakeJpeg(LargePhotoPixels(), {.Orientation = orientation}));
    });
}

std::filesystem::path LargePhotoWithRestartMarkers() {
    return Made("restarts.jpg", [](const std::filesystem::path& file) {
        // Without a B suffix, cjpeg counts the restart interval in rows of blocks, not in single
        // blocks.
        Folder().Write(file.filename(), MakeJpegWithCjpeg(LargePhotoPixels(), {"-quality", "90", "-restart", "1"}));
    });
}

/// The pixels as a JPEG of orientation 1, mirrored or not.
std::filesystem::path PlainJpeg(bool isMirrored) {
    // Shares "1.jpg" with LargePhoto, so the same pixels are not encoded twice.
    if (!isMirrored)
        return LargePhoto();
    return Made("mirrored.jpg", [](const std::filesystem::path& file) {
        Folder().Write(file.filename(), MakeJpeg(LargePhotoPixels().mirrored(true, false)));
    });
}

std::filesystem::path LargeTiff(bool isMirrored) {
    return Made(isMirrored ? "mirrored.tif" : "photo.tif", [&](const std::filesystem::path& file) {
        // vips reads save options from brackets after the output name; they are not part of the
        // file's name.
        RunTool("vips", {"copy", QString::fromStdString(PlainJpeg(isMirrored).string()),
                         QString::fromStdString(file.string()) + "[compression=lzw]"});
    });
}

std::filesystem::path LargeHeic(HeicLayout layout, bool isMirrored) {
    const std::string look = isMirrored ? "mirrored" : "photo";
    if (layout == HeicLayout::Single) {
        return Made(look + ".heic", [&](const std::filesystem::path& file) {
            RunTool("heif-enc", {"-o", QString::fromStdString(file.string()),
                                 QString::fromStdString(PlainJpeg(isMirrored).string())});
        });
    }
    return Made(look + "-grid.heic", [&](const std::filesystem::path& file) {
        // As a static it calls heif_init once, even when both the plain and the mirrored grid are
        // made.
        [[maybe_unused]] static const heif_error initialized = heif_init(nullptr);
        // Encoded straight from the pixels, without a JPEG's loss; with `isMirrored` false neither
        // axis is flipped.
        const QImage pixels = LargePhotoPixels().mirrored(isMirrored, false);
        Folder().Write(file.filename(), MakeGridHeic(pixels, 512));
    });
}

} // namespace Vistaloom::Testing
