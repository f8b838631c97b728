// Writing the formats whose libraries live here: TIFF, HEIC and JPEG XR, one file each. The pixels arrive packed in
// the output's layout; the writers only hand them to their library.
#include "CodecWorker/EncodeFrames.h"
#include "CodecWorker/Formats.h"
#include "CodecWorker/MetadataWrite.h"

namespace Vistaloom {

QByteArray EncodeInWorker(const WorkerEncodeRequest& request, const MediaInput& pixels) {
    EncodeFrames frames(request, pixels);
    switch (static_cast<CustomExportImageFormat>(request.Format)) {
    case CustomExportImageFormat::Tiff:
        // libtiff writes the pixels, and our directory editor the EXIF that the export carries.
        return request.Exif.isEmpty() ? WriteTiff(request, frames)
                                      : WithExifInFirstPage(WriteTiff(request, frames), request.Exif);
    case CustomExportImageFormat::Heic: return WriteHeic(request, frames);
    case CustomExportImageFormat::JpegXr: return WriteJpegXr(request, frames);
    default: throw MediaLoadError::Unsupported("This format is not written here.");
    }
}
} // namespace Vistaloom
