// What the worker can read beyond the formats of Imaging/Codecs. It serves one request at a time and is cancelled by
// being killed, so nothing here looks at a cancellation token.
#pragma once

#include "Imaging/Codecs/Decoder.h"
#include "Imaging/Codecs/ImageMetadataPart.h"
#include "Imaging/Codecs/VideoStill.h"
#include "Imaging/Codecs/Worker/Protocol.h"

namespace Vistaloom {

std::unique_ptr<Decoder> OpenTiff(const MediaInput& input);
std::unique_ptr<Decoder> OpenHeif(const MediaInput& input);
/// What the metadata panel wants of a HEIF file beyond its metadata blocks.
struct HeifExtras {
    QByteArray IccProfile;
    QSize ThumbnailSize{0, 0};
};
HeifExtras ReadHeifExtras(const MediaInput& input);
std::unique_ptr<Decoder> OpenJpegXr(const MediaInput& input);
/// `format` is `Raw` or `Dng`.
std::unique_ptr<Decoder> OpenRaw(const MediaInput& input, CustomImageContainerFormat format);

/// Whether an embedded picture has the shape of the full one, and can be laid out in its place.
inline bool IsReductionOf(QSize embedded, QSize full) {
    const double ratio = (1.0 * embedded.width() * full.height()) / (1.0 * embedded.height() * full.width());
    return embedded.width() <= full.width() && embedded.height() <= full.height() && std::abs(ratio - 1) < 0.02;
}

/// Every photo property that the EXIF, XMP and IPTC blocks or the format's own fields give.
PropertyMap ReadPhotoProperties(Decoder& decoder, std::uint32_t frameIndex);

/// The container's part of the metadata, or with a frame index that frame's.
ImageMetadataPart ReadMetadataPart(Decoder& decoder, std::optional<std::uint32_t> frameIndex);

PropertyMap ReadVideoProperties(const MediaInput& input);
ImageFrame ReadVideoStill(const MediaInput& input, const VideoStillOptions& options);

/// A file of the format that the request names, from the pixels that it describes.
QByteArray EncodeInWorker(const WorkerEncodeRequest& request, const MediaInput& pixels);

} // namespace Vistaloom
