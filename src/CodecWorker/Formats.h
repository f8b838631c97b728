// What the worker can read beyond the formats of Imaging/Codecs. It serves one request at a time and is cancelled by
// being killed, so nothing here looks at a cancellation token.
#pragma once

#include "Imaging/Codecs/Decoder.h"
#include "Imaging/Codecs/ImageMetadataPart.h"
#include "Imaging/Codecs/VideoMetadataInfo.h"
#include "Imaging/Codecs/VideoStill.h"
#include "Imaging/Codecs/Worker/Protocol.h"

class QImage;

namespace Vistaloom {

std::unique_ptr<Decoder> OpenTiff(const MediaInput& input);
/// One directory of a TIFF structure as the only page, such as a reduced image that is not a page of its own.
std::unique_ptr<Decoder> OpenTiffDirectory(const MediaInput& input, std::uint64_t offset);
/// HEIF and AVIF; an image sequence without a primary item shows its first frame.
std::unique_ptr<Decoder> OpenHeif(const MediaInput& input);
/// The first frame of an image sequence's track, which stands for a sequence that names no picture of its own.
std::unique_ptr<Decoder> OpenFirstFrameOfSequence(const MediaInput& input);
/// What the metadata panel wants of a HEIF file beyond its metadata blocks.
struct HeifExtras {
    QByteArray IccProfile;
    QSize ThumbnailSize{0, 0};
};
HeifExtras ReadHeifExtras(const MediaInput& input);
/// The primary image's thumbnail as a PNG file; empty when it has none.
QByteArray ReadHeifThumbnail(const MediaInput& input);

/// A picture as the bytes of a PNG file, made in memory: they go back to the program, which writes no file of them
/// itself but hands them on (to a save that commits, or to a decoder).
QByteArray PngBytes(const QImage& image);

/// The preview that LibRaw finds in a raw file, the largest it holds: its size, and with `withBytes` its JPEG, or a
/// PNG of a preview that is stored as pixels. 0 x 0 for none.
struct RawPreview {
    QSize Size{0, 0};
    QByteArray Bytes;
};
RawPreview ReadRawPreview(const MediaInput& input, bool withBytes);

/// The stored bytes of an embedded picture (`EmbeddedImageKind`): a JPEG, or a PNG of a picture that was not one.
/// Empty when there is none.
QByteArray ReadEmbeddedImage(Decoder& decoder, EmbeddedImageKind kind, std::uint32_t frameIndex);
std::unique_ptr<Decoder> OpenJpegXr(const MediaInput& input);
/// `format` is `Raw` or `Dng`.
std::unique_ptr<Decoder> OpenRaw(const MediaInput& input, CustomImageContainerFormat format);

/// Whether an embedded picture has the shape of the full one, and can be laid out in its place.
inline bool IsReductionOf(QSize embedded, QSize full) {
    const double ratio = (1.0 * embedded.width() * full.height()) / (1.0 * embedded.height() * full.width());
    return embedded.width() <= full.width() && embedded.height() <= full.height() && std::abs(ratio - 1) < 0.02;
}

/// A TIFF file as if the page at `index` were its first, for readers that know only the first directory. The file is
/// mapped privately, so only the header is copied. Nothing for the first page, or one the file lacks.
class TiffPageBytes {
public:
    static std::unique_ptr<TiffPageBytes> Of(const MediaInput& input, std::uint32_t index);
    TiffPageBytes(const TiffPageBytes&) = delete;
    TiffPageBytes& operator=(const TiffPageBytes&) = delete;
    ~TiffPageBytes();

    /// Valid while this lives.
    const QByteArray& Bytes() const { return bytes; }

private:
    TiffPageBytes(QByteArray bytes, void* mapped) : bytes(std::move(bytes)), mapped(mapped) {}

    QByteArray bytes;
    void* mapped;
};

/// Every photo property that the EXIF, XMP and IPTC blocks or the format's own fields give; a TIFF page's from its
/// own directory.
PropertyMap ReadPhotoProperties(Decoder& decoder, std::uint32_t frameIndex);

/// The container's part of the metadata, or with a frame index that frame's.
ImageMetadataPart ReadMetadataPart(Decoder& decoder, std::optional<std::uint32_t> frameIndex);
/// The container's part of a TIFF file, which has no blocks of its own.
ImageMetadataPart ReadTiffContainerPart(const MediaInput& input);

PropertyMap ReadVideoProperties(const MediaInput& input);
/// Also of a file without a picture. Opening it ends with an error after 15 seconds.
VideoMetadataInfo ReadVideoMetadata(const MediaInput& input);
ImageFrame ReadVideoStill(const MediaInput& input, const VideoStillOptions& options);

/// A file of the format that the request names, from the pixels that it describes.
QByteArray EncodeInWorker(const WorkerEncodeRequest& request, const MediaInput& pixels);

struct Quantized {
    QByteArray Palette; ///< As the request's fixed colours are given.
    QByteArray Indices; ///< Empty for a palette alone.
};
/// A palette, and a frame's indices into it, for the frames that the request describes.
Quantized QuantizeInWorker(const WorkerQuantizeRequest& request, const MediaInput& pixels);

// Metadata writing.
struct MetadataWriteResult {
    /// The whole new file; empty when no key was done.
    QByteArray Bytes;
    QStringList Done;
    /// Why nothing was done, for the user: the change would cost the file something that it holds, which stays as
    /// it was.
    QString Refusal;
};
/// Damaged input throws, and no partial file comes back.
MetadataWriteResult WriteMetadataInWorker(const WorkerMetadataWriteRequest& request, std::uint32_t frameIndex,
                                          const MediaInput& input);
/// Writes into the copy of a file that the program will commit, and gives the keys done, or why none, without the
/// bytes: a TIFF page's metadata, or the container tags of a video.
MetadataWriteResult WriteMetadataInCopy(const WorkerMetadataWriteRequest& request, std::uint32_t frameIndex,
                                        const FileDescriptor& copy);
QStringList WriteVideoMetadataInWorker(const WorkerMetadataWriteRequest& request, const FileDescriptor& copy);

} // namespace Vistaloom
