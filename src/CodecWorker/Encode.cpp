// Writing the formats whose libraries live here: TIFF, HEIC and JPEG XR, one file each. The pixels arrive packed in
// the output's layout; the writers only hand them to their library.
#include "CodecWorker/EncodeFrames.h"
#include "CodecWorker/Formats.h"

namespace Vistaloom {

QByteArray EncodeInWorker(const WorkerEncodeRequest& request, const MediaInput& pixels) {
    EncodeFrames frames(request, pixels);
    switch (static_cast<CustomExportImageFormat>(request.Format)) {
    case CustomExportImageFormat::Tiff: return WriteTiff(request, frames);
    case CustomExportImageFormat::Heic: return WriteHeic(request, frames);
    case CustomExportImageFormat::JpegXr: return WriteJpegXr(request, frames);
    default: throw MediaLoadError::Unsupported("This format is not written here.");
    }
}
} // namespace Vistaloom
