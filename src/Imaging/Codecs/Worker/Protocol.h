// What the program and a `vistaloom-codec` worker say to each other. A request carries the file's descriptor; the
// worker answers with one or more `Working` messages, then `Done` or `Failed`. Pixels travel beside `Done`, as a sealed
// memfd.
#pragma once

#include "Imaging/Codecs/Decoder.h"
#include "Imaging/Codecs/ImageMetadataPart.h"
#include "Imaging/Codecs/VideoMetadataInfo.h"
#include "Imaging/Codecs/VideoStill.h"
#include "Platform/File.h"

namespace Vistaloom {

/// The descriptor at which a worker finds its socket.
inline constexpr int WorkerSocketDescriptor = 3;
/// The argument of a worker for a job's requests, which runs at a job's priority.
inline constexpr const char* WorkerForJobsArgument = "--for-jobs";

/// Frames to write in a format whose library lives in the workers. The attachment holds their pixels one after the
/// other, in the stored layout of the pixel format (Imaging/Encoders/PixelPacker.h), rows without padding; palette
/// formats hold the indices. Numbers are those of the export enumerations, which this layer does not know by name.
struct WorkerEncodeRequest {
    std::uint8_t Format = 0;
    std::uint8_t PixelFormat = 0;
    std::uint8_t TiffCompression = 0;
    float Quality = 0.92F;
    double DpiX = 0;
    double DpiY = 0;
    QByteArray IccProfile;
    QByteArray Exif;
    QByteArray Xmp;
    QByteArray PhotoshopResources;
    bool EmbedThumbnail = false;
    std::vector<std::uint32_t> FrameWidths;
    std::vector<std::uint32_t> FrameHeights;
    /// Each frame's own palette in turn, 2^bits colours to a frame (unused ones zero), four bytes to a colour: R, G,
    /// B and A.
    QByteArray Palette;
};

/// Frames of straight 8-bit RGBA to give a palette of up to `MostColors`, 2 to 256. The attachment holds their pixels
/// one after the other, rows without padding. With `PaletteOnly` the reply's palette is made for all of them; otherwise
/// there is one frame, and the reply's palette holds `FixedColors` and colours made for the rest, and the attachment
/// that comes back the frame's indices into it, a byte to a pixel, dithered.
struct WorkerQuantizeRequest {
    std::uint32_t MostColors = 256;
    std::vector<std::uint32_t> FrameWidths;
    std::vector<std::uint32_t> FrameHeights;
    /// Four bytes to a colour: R, G, B and A, straight.
    QByteArray FixedColors;
    bool PaletteOnly = false;
};

/// Metadata to change in a copy of the file. The worker answers with the keys done and the whole new file.
struct WorkerMetadataWriteRequest {
    PropertyMap Set;
    QStringList Remove;
    /// Try the writer that keeps every length first.
    bool AllowInPlace = true;
    /// Stop after that writer, whatever it could not do.
    bool InPlaceOnly = false;
};

struct WorkerRequest {
    enum class Operation : std::uint8_t {
        Info,
        Header,
        Frame,
        BasicProperties,
        AllProperties,
        VideoProperties,
        VideoStill,
        // Metadata blocks.
        ContainerMetadata,
        FrameMetadata,
        VideoMetadata,
        EmbeddedImage,
        /// The blocks that an export keeps: a TIFF-like file's tags as an EXIF block, without its pictures.
        CarriedMetadata,
        // Export.
        Encode,
        Quantize,
        // Metadata writing.
        WriteMetadata,
        /// Writes into the file it is handed, a copy that the program then commits: a video's tags, or a TIFF page's.
        WriteMetadataInCopy,
    };

    Operation Wanted = Operation::Info;
    CustomImageContainerFormat Format = CustomImageContainerFormat::Unknown;
    DecodeOptions Options;
    VideoStillOptions Still;
    // Metadata blocks.
    EmbeddedImageKind Embedded = EmbeddedImageKind::Preview;
    WorkerEncodeRequest Encode;
    WorkerQuantizeRequest Quantize;
    // Metadata writing.
    WorkerMetadataWriteRequest Write;
};

/// The metadata of a file whose decoder lives in the workers, as an export carries it.
struct WorkerCarriedMetadata {
    /// A TIFF structure without its prefix.
    QByteArray Exif;
    QByteArray Xmp;
    QByteArray PhotoshopResources;
    /// The tags that the block had no room for, as the metadata panel names them, with their sizes.
    QStringList LeftOutOfExif;
};

struct WorkerReply {
    enum class State : std::uint8_t { Working, Done, Failed };

    State Outcome = State::Done;
    /// While working: how long the next message may take.
    std::chrono::milliseconds TimeLimit{0};
    CustomMediaIOError Error = CustomMediaIOError::Other;
    QString ErrorMessage;
    /// The system's error number, when the failure was the system's: a full disk while writing a copy, say.
    std::optional<int> ErrorCode;
    /// A decoding library's own text, for the error log.
    QString ErrorDetail;

    ImageInfo Info;
    FrameHeader Header;
    PropertyMap Properties;
    ImageFrame Frame; ///< Without its pixels, which the next three describe.
    QSize PixelSize;
    PixelFormat Pixels = PixelFormat::Bgra8;
    AlphaMode Alpha = AlphaMode::Opaque;

    // Metadata blocks.
    ImageMetadataPart Metadata;
    VideoMetadataInfo Video;
    /// A JPEG or a PNG.
    QByteArray EmbeddedImage;
    WorkerCarriedMetadata Carried;
    /// The length of a written file, which comes back as the attachment.
    std::uint64_t EncodedSize = 0;
    /// Its bytes, once read from the attachment.
    QByteArray Encoded;
    /// A quantized palette, four bytes to a colour as `WorkerQuantizeRequest` has them.
    QByteArray Palette;
    // Metadata writing.
    QStringList KeysDone;
    /// Why no key was done, for the user: the change would cost the file something it holds.
    QString Refusal;
};

QByteArray Serialize(const WorkerRequest& request);
QByteArray Serialize(const WorkerReply& reply);
/// False for bytes that are not such a message.
bool Deserialize(const QByteArray& bytes, WorkerRequest& request);
bool Deserialize(const QByteArray& bytes, WorkerReply& reply);

struct WorkerMessage {
    QByteArray Bytes;
    FileDescriptor Attachment;
};

/// False when the other side has gone.
bool SendMessage(int socket, const QByteArray& bytes, const FileDescriptor& attachment = {});
/// Nothing when the other side has gone or the deadline has passed.
std::optional<WorkerMessage> ReceiveMessage(int socket, std::chrono::steady_clock::time_point deadline);

} // namespace Vistaloom
