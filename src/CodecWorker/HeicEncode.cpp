// HEIC through libheif, with HEVC by its x265, a thumbnail item and the EXIF and XMP blocks.
#include "CodecWorker/EncodeFrames.h"
#include "CodecWorker/Owned.h"

#include <cmath>
#include <cstring>

#include <libheif/heif.h>

namespace Vistaloom {
namespace {

using enum CustomExportPixelFormat;

void Check(const heif_error& error) {
    if (error.code != heif_error_Ok)
        throw MediaLoadError(CustomMediaIOError::Other, error.message);
}

} // namespace

QByteArray WriteHeic(const WorkerEncodeRequest& request, EncodeFrames& frames) {
    const Owned<heif_context, heif_context_free> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    Check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder));
    const Owned<heif_encoder, heif_encoder_release> encoder(rawEncoder);
    Check(heif_encoder_set_lossy_quality(encoder.get(),
                                         std::clamp(static_cast<int>(std::lround(request.Quality * 100)), 0, 100)));

    const int width = static_cast<int>(frames.Width(0)), height = static_cast<int>(frames.Height(0));
    heif_image* rawImage = nullptr;
    Check(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage));
    const Owned<heif_image, heif_image_release> image(rawImage);
    Check(heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8));
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
        // Four bytes to a pixel come in; three go to the library.
        const QByteArray row = frames.NextRows(0, 1);
        std::uint8_t* target = plane + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x)
            std::memcpy(target + 3 * x, row.constData() + 4 * x, 3);
    }
    if (!request.IccProfile.isEmpty())
        Check(heif_image_set_raw_color_profile(image.get(), "prof", request.IccProfile.constData(),
                                               static_cast<std::size_t>(request.IccProfile.size())));
    heif_image_handle* rawHandle = nullptr;
    Check(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, &rawHandle));
    const Owned<heif_image_handle, heif_image_handle_release> handle(rawHandle);
    if (request.EmbedThumbnail) {
        heif_image_handle* thumbnail = nullptr;
        Check(heif_context_encode_thumbnail(context.get(), image.get(), handle.get(), encoder.get(), nullptr, 160,
                                            &thumbnail));
        if (thumbnail)
            heif_image_handle_release(thumbnail);
    }
    if (!request.Exif.isEmpty())
        Check(heif_context_add_exif_metadata(context.get(), handle.get(), request.Exif.constData(),
                                             static_cast<int>(request.Exif.size())));
    if (!request.Xmp.isEmpty())
        Check(heif_context_add_XMP_metadata(context.get(), handle.get(), request.Xmp.constData(),
                                            static_cast<int>(request.Xmp.size())));
    QByteArray bytes;
    heif_writer writer{
        .writer_api_version = 1, .write = [](heif_context*, const void* data, std::size_t size, void* userdata) {
            static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), static_cast<qsizetype>(size));
            return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
        }};
    Check(heif_context_write(context.get(), &writer, &bytes));
    return bytes;
}

} // namespace Vistaloom
