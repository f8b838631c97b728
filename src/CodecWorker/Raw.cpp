// Camera raw files through LibRaw: developed with the camera's white balance into sRGB, or shown by the preview that
// the camera embedded.
#include "CodecWorker/Formats.h"
#include "CodecWorker/MappedInput.h"
#include "CodecWorker/Owned.h"
#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/Formats/Orientation.h"
#include "Imaging/Codecs/Formats/SampleLayout.h"

#include <QImage>

#include <libraw/libraw.h>

namespace Vistaloom {
namespace {

using MemoryImage = Owned<libraw_processed_image_t, LibRaw::dcraw_clear_mem>;

void Check(int result) {
    if (result == LIBRAW_FILE_UNSUPPORTED)
        throw MediaLoadError::Unsupported("The file is damaged, or this camera's raw format is not supported.");
    // LibRaw gives its own errors as negative numbers and errno values as positive ones. Any
    // positive result is reported as damage; the other negative ones keep LibRaw's text.
    if (result != LIBRAW_SUCCESS)
        throw result > 0 ? MediaLoadError::Damaged() : MediaLoadError::FromLibrary(libraw_strerror(result));
}

/// LibRaw only reads the bytes, whatever its signature says; they are mapped for reading alone.
void* Writable(const MappedInput& bytes) {
    return const_cast<std::uint8_t*>(bytes.Data());
}

PixelBuffer Unpack(const libraw_processed_image_t& bitmap) {
    // Three or four channels are read as RGB, with the fourth skipped; fewer are read as a single
    // channel.
    const SampleLayout layout{
        .ColorChannels = bitmap.colors >= 3 ? 3 : 1, .UnusedSamples = bitmap.colors == 4 ? 1 : 0, .Bits = bitmap.bits};
    // This must come before unpacking: rows that reach past `data_size` would be read from beyond
    // the bitmap.
    if (layout.RowBytes(bitmap.width) * bitmap.height > bitmap.data_size)
        throw MediaLoadError::Damaged();
    return layout.UnpackAll(bitmap.data, layout.RowBytes(bitmap.width), {bitmap.width, bitmap.height});
}

/// The largest JPEG that lies anywhere in the file, for cameras that LibRaw does not know. Null if there is none.
std::unique_ptr<Decoder> FindEmbeddedJpeg(const MediaInput& input, int orientation, QByteArray& bytes) {
    constexpr int mostCandidates = 256;
    bytes = input.ReadAll();
    std::unique_ptr<Decoder> best;
    int bestWidth = 0;
    qsizetype at = -1;
    // The search resumes one byte after each match, so a JPEG nested inside another is tried too.
    // The limit counts matches, not successes, which bounds the work on files where the pattern is
    // common.
    for (int count = 0; count < mostCandidates && (at = bytes.indexOf("\xFF\xD8\xFF", at + 1)) >= 0; ++count) {
        try {
            // The length of a match is unknown, so each candidate runs to the end of the file. It
            // is a view that copies nothing: `bytes` belongs to the caller and must outlive the
            // returned decoder, unchanged.
            const auto candidate =
                MediaInput::FromBytes(QByteArray::fromRawData(bytes.constData() + at, bytes.size() - at));
            auto jpeg = OpenJpeg(candidate, orientation == 1 ? std::nullopt : std::optional(orientation));
            const FrameHeader header = jpeg->Header(0, true, {});
            // Sensor data is often a JPEG too, of greater depth; and noise can look like the start of one.
            if (header.StoredFormat.BitsPerPixel == 24 && header.Size.width() > bestWidth) {
                // A good header proves little, so a tiny decode is tried before the candidate
                // replaces the best one. If it throws, the earlier best stands. Widths of 160,
                // 1920 and 640 leave the 1920 one; of equal widths the first is kept.
                jpeg->Decode({.WantedSize = {1, 1}}, {});
                bestWidth = header.Size.width();
                best = std::move(jpeg);
            }
        } catch (const MediaLoadError&) {
            continue;
        }
    }
    return best;
}

/// A raw file of which only a preview can be had.
class PreviewOnlyDecoder final : public Decoder {
public:
    // `jpeg` may end up null, and the header and frame methods use it unchecked, so `HasPreview`
    // must be asked before anything else. `ReadMetadata` can be called this early because it needs
    // nothing but the base's input.
    PreviewOnlyDecoder(const MediaInput& input, CustomImageContainerFormat format)
        : Decoder(input, format), jpeg(FindEmbeddedJpeg(input, ReadMetadata().Orientation(), bytes)) {}

    bool HasPreview() const { return jpeg != nullptr; }

private:
    FrameHeader ReadHeader(std::uint32_t, bool, const CancellationToken&) override { return jpeg->Header(0, true, {}); }
    EmbeddedMetadata ReadMetadata() override { return {.Exif = Input()}; }

    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken&) override {
        ImageFrame frame = jpeg->Decode(options, {});
        frame.IsPreview = true;
        return frame;
    }

    // Must stay declared before `jpeg`: the search fills it while `jpeg` is being initialised, and
    // the decoder that views it is destroyed first.
    QByteArray bytes;
    std::unique_ptr<Decoder> jpeg;
};

class RawDecoder final : public Decoder {
public:
    RawDecoder(const MediaInput& input, CustomImageContainerFormat format) : Decoder(input, format) {
        Open();
        // LibRaw's flip is a set of bits: 1 mirrors the columns, 2 mirrors the rows, 4 swaps the
        // sides. The table turns it into an Exif code: 3, a half turn, gives 3; 5 gives 8; 6 gives
        // 6. The mask keeps the index within the eight entries.
        static constexpr std::array exifCodes{1, 2, 4, 3, 5, 8, 6, 7};
        header.Orientation = exifCodes[Data().sizes.flip & 7];
        const auto depth = static_cast<int>(Data().color.raw_bps);
        // A depth outside 8 to 16 bits is replaced by 16: 14 stays 14, while 0 becomes 16.
        header.StoredFormat = CustomPixelFormatInfo::Uniform(Data().idata.colors > 1 ? 3 : 1, false,
                                                             depth >= 8 && depth <= 16 ? depth : 16);
        // Works out the developed size without unpacking the sensor data. Quarter turns are
        // included, so `header.Size` is that of the upright picture, which `PreviewOrientation`
        // relies on.
        Check(raw->adjust_sizes_info_only());
        header.Size = CheckedSize(Data().sizes.iwidth, Data().sizes.iheight, 64);
        header.Dpi = ReadMetadata().Resolution();
    }

private:
    libraw_data_t& Data() { return raw->imgdata; }

    /// Asking for the size leaves LibRaw unable to go on, so decoding opens the file again.
    void Open() {
        // Whatever code LibRaw gives for a failed opening, it is reported as an unsupported file.
        if (raw->open_buffer(Writable(bytes), bytes.Size()) != LIBRAW_SUCCESS)
            Check(LIBRAW_FILE_UNSUPPORTED);
    }

    FrameHeader ReadHeader(std::uint32_t, bool, const CancellationToken&) override { return header; }

    EmbeddedMetadata ReadMetadata() override {
        using namespace PropertyKeys;
        EmbeddedMetadata metadata{.Exif = Input(), .Xmp = QByteArray(Data().idata.xmpdata, Data().idata.xmplen)};
        PropertyMap& properties = metadata.Properties;
        const libraw_imgother_t& shot = Data().other;
        // LibRaw leaves unknown values at zero; these become no value, so that no aperture of f/0
        // is offered.
        const auto positive = [](double value) { return value > 0 ? std::optional(value) : std::nullopt; };
        CameraManufacturer.Offer(properties, QString::fromUtf8(Data().idata.make));
        CameraModel.Offer(properties, QString::fromUtf8(Data().idata.model));
        FNumber.Offer(properties, positive(shot.aperture));
        ExposureTime.Offer(properties, positive(shot.shutter));
        FocalLength.Offer(properties, positive(shot.focal_len));
        // The cap keeps the conversion to 16 bits in range: ISO 102400 is offered as 65535.
        if (shot.iso_speed >= 1)
            IsoSpeed.Offer(properties, static_cast<std::uint16_t>(std::min(shot.iso_speed, 65535.0F)));
        if (shot.timestamp > 0)
            DateTaken.Offer(properties, DateTimeOffset::FromUnixTime(shot.timestamp).ToLocalTime());
        return metadata;
    }

    /// A few cameras store their preview upright already.
    int PreviewOrientation(QSize stored) const {
        // For an upright picture of 4000 x 6000 with orientation 6, a preview stored as 1080 x
        // 1620 is upright already and gets 1, while one of 1620 x 1080 is turned. A square shows
        // nothing by its shape, nor does a half turn or a plain mirroring, so these keep the
        // picture's orientation.
        const bool isUpright = SwapsSides(header.Orientation) &&
                               (stored.width() < stored.height()) == (header.Size.width() < header.Size.height()) &&
                               stored.width() != stored.height();
        return isUpright ? 1 : header.Orientation;
    }

    /// Nothing if there is none, or if `mustServe` and it is smaller than the wanted size.
    std::optional<ImageFrame> ReadPreview(const DecodeOptions& options, bool mustServe) try {
        Open();
        const MemoryImage image(raw->unpack_thumb() == LIBRAW_SUCCESS ? raw->dcraw_make_mem_thumb() : nullptr);
        if (!image)
            return {};
        ImageFrame frame;
        if (image->type == LIBRAW_IMAGE_JPEG) {
            const auto jpeg = MediaInput::FromBytes(
                QByteArray::fromRawData(reinterpret_cast<const char*>(image->data), image->data_size));
            // Opened twice: first as if upright, to learn the size as stored, then with the
            // orientation which that size implies.
            frame = OpenJpeg(jpeg, PreviewOrientation(OpenJpeg(jpeg, 1)->Info({}).Size))->Decode(options, {});
        } else {
            frame.Pixels = TurnUpright(Unpack(*image), PreviewOrientation({image->width, image->height}), {});
            frame.FullSize = frame.Pixels.Size();
            frame.OriginalPixelFormatInfo = CustomPixelFormatInfo::Uniform(image->colors, false, image->bits);
        }
        // Must be tested before `FullSize` is raised to the raw picture's size below, or a small
        // preview would be judged by a size it does not have.
        if (mustServe && !options.IsServedBy(frame.FullSize, header.Size))
            return {};
        if (IsReductionOf(frame.FullSize, header.Size))
            frame.FullSize = header.Size;
        frame.IsPreview = true;
        return frame;
    } catch (const MediaLoadError&) {
        // A preview that fails counts as none, so that `ReadFrame` can go on to develop the file
        // or keep its earlier error.
        return {};
    }

    ImageFrame Develop(const DecodeOptions& options) {
        // LibRaw keeps these settings when a file is opened, so they can be set before `Open`.
        libraw_output_params_t& settings = Data().params;
        settings.use_camera_wb = true;
        settings.output_bps = options.AllowHighPrecision ? 16 : 8;
        // The tone curve of sRGB.
        settings.gamm[0] = 1 / 2.4;
        settings.gamm[1] = 12.92;
        // Patterned pixel grouping: close to the default in quality, and several times faster.
        settings.user_qual = 2;
        // One pixel for each cell of the colour filter needs no demosaicing at all.
        settings.half_size = options.WantedScale(header.Size) <= 0.5;
        Open();
        Check(raw->unpack());
        Check(raw->dcraw_process());
        int result = LIBRAW_UNSPECIFIED_ERROR;
        const MemoryImage image(raw->dcraw_make_mem_image(&result));
        if (!image)
            throw MediaLoadError::FromLibrary(libraw_strerror(result));
        // Frees LibRaw's working buffers before `Unpack` allocates the pixels, which lowers the
        // peak of memory. `image` is a separate allocation and `settings` survives, so both can
        // still be used.
        raw->recycle();
        // LibRaw has already turned this bitmap, so it is not turned again as a preview is.
        return {Unpack(*image), settings.half_size ? header.Size : QSize(), ColorDescription::FromCodePoints({}),
                header.StoredFormat};
    }

    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken&) override {
        const bool wantsPreview = options.Preview != LoadPreviewOption::Never;
        // When previews are wanted, one of any size will do. With `Never`, one is tried only if
        // `UsePreviewIfLargeEnough` is set, and must then serve the wanted size.
        if (auto preview =
                wantsPreview || options.UsePreviewIfLargeEnough ? ReadPreview(options, !wantsPreview) : std::nullopt)
            return std::move(*preview);
        if (options.Preview == LoadPreviewOption::Only)
            throw MediaLoadError::PreviewNotSupported();
        try {
            return Develop(options);
        } catch (const MediaLoadError&) {
            // The last resort takes a preview of any size, even under `Never`; the frame is marked
            // as a preview. Without one, the error of developing is thrown on.
            if (auto preview = ReadPreview(options, false))
                return std::move(*preview);
            throw;
        }
    }

    const MappedInput bytes{Input()}; ///< LibRaw reads it as long as it is open.
    // Declared after `bytes`, so that LibRaw is destroyed while its input is still mapped.
    std::unique_ptr<LibRaw> raw = std::make_unique<LibRaw>();
    FrameHeader header;
};

} // namespace

std::unique_ptr<Decoder> OpenRaw(const MediaInput& input, CustomImageContainerFormat format) {
    try {
        return std::make_unique<RawDecoder>(input, format);
    } catch (const MediaLoadError& error) {
        if (auto preview = std::make_unique<PreviewOnlyDecoder>(input, format); preview->HasPreview())
            return preview;
        // It may be an ordinary TIFF under a raw file's name.
        try {
            return OpenTiff(input);
        } catch (const MediaLoadError&) {
            // Names the first error, since a bare `throw` here would pass on the TIFF reader's
            // instead.
            throw error;
        }
    }
}

// Metadata blocks.
RawPreview ReadRawPreview(const MediaInput& input, bool withBytes) {
    const MappedInput bytes(input);
    LibRaw raw;
    RawPreview preview;
    if (raw.open_buffer(Writable(bytes), bytes.Size()) != LIBRAW_SUCCESS)
        return preview;
    // Known from opening alone, so a caller may get a size with empty `Bytes`, whether it asked
    // for none or they could not be had.
    preview.Size = QSize(raw.imgdata.thumbnail.twidth, raw.imgdata.thumbnail.theight);
    if (!withBytes || raw.unpack_thumb() != LIBRAW_SUCCESS)
        return preview;
    const MemoryImage image(raw.dcraw_make_mem_thumb());
    if (!image)
        return preview;
    if (image->type == LIBRAW_IMAGE_JPEG) {
        // A real copy, as `image` is freed on return.
        preview.Bytes = QByteArray(reinterpret_cast<const char*>(image->data), image->data_size);
    } else if (image->colors == 3 && image->bits == 8 &&
               std::size_t{3} * image->width * image->height <= image->data_size) {
        // The stride is given because LibRaw packs its rows, while QImage would assume rows padded
        // to four bytes: a width of 101 takes 303 bytes, not 304.
        preview.Bytes =
            PngBytes(QImage(image->data, image->width, image->height, 3 * image->width, QImage::Format_RGB888));
    }
    return preview;
}

} // namespace Vistaloom
