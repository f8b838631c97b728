// TIFF through libtiff. Grey, RGB and CMYK keep their depth, and CIELab becomes sRGB of its depth; palettes and the
// rarer colour models go through libtiff's own conversion to 8-bit RGBA.
#include "CodecWorker/Formats.h"
#include "CodecWorker/Owned.h"
#include "Imaging/Codecs/Formats/InputStream.h"
#include "Imaging/Codecs/Formats/Orientation.h"
#include "Imaging/Codecs/Formats/SampleLayout.h"
#include "Imaging/Render/ParallelFor.h"
#include "Platform/SystemCores.h"

#include <QRect>
#include <QScopeGuard>

#include <cstring>

#include <lcms2.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/task_arena.h>
#include <tiffio.h>

namespace Vistaloom {
namespace {

// Passed to CheckedSize with the page's size and with that of its strips or tiles, so all three
// are held to one measure.
constexpr std::uint64_t pixelsPerByte = 1 << 14;

// The two models differ only in how a and b are stored, so reading treats them alike and only the
// conversion tells them apart.
bool IsLab(int model) {
    return model == PHOTOMETRIC_CIELAB || model == PHOTOMETRIC_ICCLAB;
}

/// Turns pixels that hold L, a and b, as unsigned samples, into sRGB. CIELab's a and b are signed, ICCLab's are offset
/// by half their range; both are relative to D50, whose white becomes sRGB's.
void ConvertLabToSrgb(PixelBuffer& pixels, int model) {
    using Profile = Owned<void, cmsCloseProfile>;
    const Profile lab(cmsCreateLab4Profile(nullptr)), srgb(cmsCreate_sRGBProfile());
    // The depth of the buffer picks the scale of the samples and the type that the transform
    // writes, since the result goes back into the same rows.
    const bool isDeep = pixels.Format() == PixelFormat::Rgba16;
    const Owned<void, cmsDeleteTransform> transform(cmsCreateTransform(lab.get(), TYPE_Lab_DBL, srgb.get(),
                                                                       isDeep ? TYPE_RGBA_16 : TYPE_BGRA_8,
                                                                       INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    if (!transform)
        throw MediaLoadError::Unsupported("The file's colors cannot be converted.");
    // The greatest sample and the middle of the range: 255 and 128, or 65535 and 32768.
    const double full = isDeep ? 65535 : 255, half = isDeep ? 32768 : 128;
    // One row is copied out as doubles before the transform overwrites it, so reading and writing
    // the same pixels do not meet.
    std::vector<cmsCIELab> row(static_cast<std::size_t>(pixels.Width()));
    for (int y = 0; y < pixels.Height(); ++y) {
        // L, a and b stand in memory as samples 0, 1 and 2 at both depths, because `Samples` keeps
        // their order.
        const auto read = [&](int x, int channel) -> double {
            return isDeep ? pixels.Row<std::uint16_t>(y)[4 * x + channel] : pixels.Row(y)[4 * x + channel];
        };
        // Brings a or b to its signed value. With 8 bits, a sample of 200 is 200 - 256 = -56 in
        // CIELab but 200 - 128 = 72 in ICCLab.
        const auto opposite = [&](double value) {
            const double centred = model == PHOTOMETRIC_ICCLAB ? value - half
                                   : value >= half             ? value - 2 * half
                                                               : value;
            // Scales 16-bit values to the units of 8-bit ones: a CIELab sample of 65280 is centred
            // to -256, and -256 * 256 / 65536 gives -1. With 8 bits the factor is 1.
            return centred * 256 / (2 * half);
        };
        // L runs from 0 to 100 over the full range, so an 8-bit 255 becomes 100, while a and b go
        // through `opposite`.
        for (int x = 0; x < pixels.Width(); ++x)
            row[x] = {read(x, 0) * 100 / full, opposite(read(x, 1)), opposite(read(x, 2))};
        // The transform leaves alpha, the fourth sample, as it was.
        cmsDoTransformLineStride(transform.get(), row.data(), pixels.Row(y), pixels.Width(), 1, 0, 0, 0, 0);
    }
}

// libtiff keeps only the address of `stream`, so the stream must stay where it is and outlive the
// handle. The "m" in the mode turns memory mapping off, which is why the two mapping callbacks may
// be null. Writing fails, and closing does nothing, as the stream belongs to the caller.
Owned<TIFF, TIFFClose> OpenStream(InputStream& stream) {
    static constexpr auto of = [](thandle_t handle) -> InputStream& { return *static_cast<InputStream*>(handle); };
    return Owned<TIFF, TIFFClose>(TIFFClientOpen(
        "image", "rm", &stream,
        [](thandle_t handle, void* buffer, tmsize_t count) -> tmsize_t {
            return static_cast<tmsize_t>(of(handle).Read(buffer, count));
        },
        [](thandle_t, void*, tmsize_t) -> tmsize_t { return -1; },
        [](thandle_t handle, toff_t offset, int origin) -> toff_t {
            return of(handle).Seek(static_cast<std::int64_t>(offset), origin);
        },
        [](thandle_t) { return 0; }, [](thandle_t handle) -> toff_t { return of(handle).Size(); }, nullptr, nullptr));
}

// Lists the offsets of the file's pages when it is made, then decodes one page at a time.
// `ReadHeader` makes a page the current directory of `tiff`, and each helper that reads a tag
// answers for that directory, so it has to run before them. `ReadFrame` then takes one of two
// ways: `ReadSamples`, which keeps the depth and may use many threads, or `ReadConverted`, which
// leaves the work to libtiff.
class TiffDecoder final : public Decoder {
public:
    explicit TiffDecoder(const MediaInput& input, std::optional<std::uint64_t> directory = std::nullopt)
        : Decoder(input, CustomImageContainerFormat::Tiff), stream(input), tiff(OpenStream(stream)) {
        if (!tiff)
            throw MediaLoadError::Damaged();
        // A caller that names a directory gets it as the only page, and the chain is not walked.
        // The offset is first tried in `ReadHeader`, which throws if libtiff cannot read a
        // directory there.
        if (directory) {
            pages.push_back(*directory);
            return;
        }
        constexpr std::size_t mostPages = 1 << 16;
        // Opening the file has already read the first directory, so the loop looks at it before it
        // asks for the next. It ends with the chain, or at 65536 pages.
        do {
            // Thumbnails and masks are not pages.
            if (!(Field<std::uint32_t>(TIFFTAG_SUBFILETYPE) & (FILETYPE_REDUCEDIMAGE | FILETYPE_MASK)))
                pages.push_back(TIFFCurrentDirOffset(tiff.get()));
            else if (firstDirectory == 0)
                firstDirectory = TIFFCurrentDirOffset(tiff.get());
        } while (pages.size() < mostPages && TIFFReadDirectory(tiff.get()));
        // A file that holds nothing but thumbnails or masks still shows one page, the first of
        // them.
        if (pages.empty())
            pages.push_back(firstDirectory);
    }

private:
    // `T` must be exactly the type that libtiff stores for the tag: the address goes through a
    // variable argument list, so the compiler cannot check it, and a narrower type would be
    // written past its end.
    template <typename T>
    T Field(ttag_t tag) const {
        // Stays zero when the tag is absent and libtiff has no default for it.
        T value{};
        TIFFGetFieldDefaulted(tiff.get(), tag, &value);
        return value;
    }

    int Short(ttag_t tag) const { return Field<std::uint16_t>(tag); }

    // libtiff keeps ownership of the data, so the bytes are copied and stay valid when another
    // directory is read. An absent tag gives an empty array.
    QByteArray Block(ttag_t tag) const {
        std::uint32_t size = 0;
        char* data = nullptr;
        return TIFFGetField(tiff.get(), tag, &size, &data) ? QByteArray(data, size) : QByteArray();
    }

    // The size as stored, before the orientation is applied.
    QSize StoredSize() const {
        return CheckedSize(Field<std::uint32_t>(TIFFTAG_IMAGEWIDTH), Field<std::uint32_t>(TIFFTAG_IMAGELENGTH),
                           pixelsPerByte);
    }

    /// The samples as libtiff delivers them, whatever they stand for.
    SampleLayout Samples() const {
        using enum CustomPixelNumericRepresentation;
        const int model = Short(TIFFTAG_PHOTOMETRIC);
        const int count = Short(TIFFTAG_SAMPLESPERPIXEL);
        const int kind = Short(TIFFTAG_SAMPLEFORMAT);
        // Fewer than three samples cannot hold a colour, so such a page counts as gray whatever
        // its model says.
        const bool isGray = model == PHOTOMETRIC_MINISBLACK || model == PHOTOMETRIC_MINISWHITE || count < 3;
        SampleLayout layout{.ColorChannels = isGray                           ? 1
                                             : model == PHOTOMETRIC_SEPARATED ? 4
                                                                              : 3,
                            .Bits = Short(TIFFTAG_BITSPERSAMPLE),
                            .Representation = kind == SAMPLEFORMAT_IEEEFP ? Float
                                              : kind == SAMPLEFORMAT_INT  ? SignedInteger
                                                                          : UnsignedInteger,
                            .IsInverted = model == PHOTOMETRIC_MINISWHITE};

        // Both keep these values when the tag is absent, and `extras` is read only after the count
        // is known to be above zero.
        std::uint16_t extraCount = 0;
        std::uint16_t* extras = nullptr;
        TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extras);
        // A further channel of no stated meaning is as likely to be a saved selection as transparency.
        layout.HasAlpha = count > layout.ColorChannels && extraCount > 0 && extras[0] != EXTRASAMPLE_UNSPECIFIED;
        // Associated alpha means that the colours were already multiplied by it.
        layout.IsPremultiplied = layout.HasAlpha && extras[0] == EXTRASAMPLE_ASSOCALPHA;
        // Has to come after `HasAlpha` is set and before anything is unused, since
        // `SamplesPerPixel` counts the unused samples as well. RGB with five samples and a stated
        // alpha leaves 5 - 4 = 1 unused.
        layout.UnusedSamples = count - layout.SamplesPerPixel();
        if (IsLab(model)) {
            // Kept as they are, in the order L, a, b, for `ConvertLabToSrgb`.
            layout.Representation = UnsignedInteger;
            // Up to 8 bits the pixels are BGRA, and calling the source BGR as well keeps the
            // samples from being swapped. Without this, L and b would change places.
            layout.IsBgr = layout.Bits <= 8;
        }
        return layout;
    }

    // With a single sample the two arrangements are the same, so such a page is read as
    // interleaved.
    bool HasSeparatePlanes() const {
        return Short(TIFFTAG_PLANARCONFIG) == PLANARCONFIG_SEPARATE && Short(TIFFTAG_SAMPLESPERPIXEL) > 1;
    }

    // More than a question: for JPEG in YCbCr it also switches `tiff` to deliver RGB, which
    // `ReadSamples` then relies on. Call it after the page is chosen and before its blocks are
    // read.
    bool CanReadSamples(const SampleLayout& layout) const {
        // `ReadBlock` interleaves separate planes by copying whole bytes, so samples of, say, 12
        // bits cannot go that way.
        if (!layout.IsSupported() || (HasSeparatePlanes() && layout.Bits % 8 != 0))
            return false;
        switch (Short(TIFFTAG_PHOTOMETRIC)) {
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_RGB:
        case PHOTOMETRIC_SEPARATED: return true;
        case PHOTOMETRIC_CIELAB:
        // `ConvertLabToSrgb` needs all of L, a and b, at one of the two depths it scales. A page
        // with L alone has one colour channel and is left to libtiff.
        case PHOTOMETRIC_ICCLAB: return layout.ColorChannels == 3 && (layout.Bits == 8 || layout.Bits == 16);
        // Only the JPEG codec can turn YCbCr into RGB while it decodes; with other compressions
        // the page goes through `ReadConverted`.
        case PHOTOMETRIC_YCBCR:
            return Short(TIFFTAG_COMPRESSION) == COMPRESSION_JPEG && !HasSeparatePlanes() &&
                   TIFFSetField(tiff.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        default: return false;
        }
    }

    // Names the compressions whose strips or tiles can be decoded in any order, each by a
    // different handle. What is not listed is read from first to last by one handle.
    bool CanReadBlocksApart() const {
        switch (Short(TIFFTAG_COMPRESSION)) {
        case COMPRESSION_NONE:
        case COMPRESSION_LZW:
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
        case COMPRESSION_ZSTD:
        case COMPRESSION_LZMA:
        case COMPRESSION_PACKBITS:
        case COMPRESSION_JPEG:
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4: return true;
        // Old-style JPEG, for one, reads its strips in order.
        default: return false;
        }
    }

    /// A handle on the page that is a thread's own: libtiff's handles are not to be shared. With room for a block.
    struct BlockReader {
        // Borrows a handle that is already at the page. `Stream` and `Owner` stay empty, so
        // nothing is closed at the end.
        explicit BlockReader(TIFF* tiff) : Tiff(tiff) {}
        BlockReader(const MediaInput& input, std::uint64_t page, bool wantsRgb)
            : Stream(std::in_place, input), Owner(OpenStream(*Stream)), Tiff(Owner.get()) {
            // The colour mode belongs to a handle and not to the file, so what `CanReadSamples`
            // set on the decoder's own handle must be set again here, once the page is chosen.
            if (!Tiff || !TIFFSetSubDirectory(Tiff, page) ||
                (wantsRgb && !TIFFSetField(Tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)))
                throw MediaLoadError::Damaged();
        }

        // Members are made in this order and destroyed in reverse, so the handle closes while its
        // stream still exists. libtiff holds the address of the stream, so an opened reader must
        // not be moved.
        std::optional<InputStream> Stream;
        Owned<TIFF, TIFFClose> Owner;
        TIFF* Tiff;
        // Kept between blocks to save allocations. `Block` must have its full size before
        // `ReadBlock` is called, and `Plane` is sized there.
        std::vector<std::uint8_t> Block, Plane;
    };

    /// Reads the strip or tile at `origin` into `reader.Block`, with its planes interleaved. Tells whether it was
    /// whole.
    bool ReadBlock(BlockReader& reader, const SampleLayout& layout, QPoint origin) const {
        TIFF* const handle = reader.Tiff;
        // Reads one plane's strip or tile. libtiff returns the number of bytes, or -1, so both an
        // error and an empty result count as failure.
        const auto read = [&](int plane, std::span<std::uint8_t> target) {
            const auto x = static_cast<std::uint32_t>(origin.x()), y = static_cast<std::uint32_t>(origin.y());
            const auto sample = static_cast<std::uint16_t>(plane);
            const auto size = static_cast<tmsize_t>(target.size());
            return (TIFFIsTiled(handle)
                        ? TIFFReadEncodedTile(handle, TIFFComputeTile(handle, x, y, 0, sample), target.data(), size)
                        : TIFFReadEncodedStrip(handle, TIFFComputeStrip(handle, y, sample), target.data(), size)) > 0;
        };
        std::vector<std::uint8_t>& block = reader.Block;
        if (!HasSeparatePlanes())
            return read(0, block);
        const std::size_t count = layout.SamplesPerPixel(), bytes = layout.Bits / 8;
        std::vector<std::uint8_t>& samples = reader.Plane;
        // Each plane holds an equal share of the block: 12288 bytes with three samples make planes
        // of 4096.
        samples.resize(block.size() / count);
        // The unused samples come last, and their planes are not read at all.
        for (int plane = 0; plane < layout.SamplesPerPixel() - layout.UnusedSamples; ++plane) {
            if (!read(plane, samples))
                return false;
            // With three 16-bit samples, the bytes at 4 of plane 1 are those of the third pixel,
            // and go to 4 * 3 + 1 * 2 = 14.
            for (std::size_t at = 0; at < samples.size(); at += bytes)
                std::memcpy(&block[at * count + plane * bytes], &samples[at], bytes);
        }
        return true;
    }

    /// The strips or tiles are read on every core, each thread with a handle of its own, straight into the pixels.
    PixelBuffer ReadSamples(const SampleLayout& layout, const CancellationToken& cancellation) {
        const QSize size = StoredSize();
        // A strip is as wide as the page. Its rows are limited to the page's height, because
        // libtiff's default for a missing tag is the largest 32-bit number.
        const QSize blockSize =
            TIFFIsTiled(tiff.get())
                ? CheckedSize(Field<std::uint32_t>(TIFFTAG_TILEWIDTH), Field<std::uint32_t>(TIFFTAG_TILELENGTH),
                              pixelsPerByte)
                : CheckedSize(size.width(),
                              std::min<std::int64_t>(Field<std::uint32_t>(TIFFTAG_ROWSPERSTRIP), size.height()),
                              pixelsPerByte);
        // Rows in a block are as wide as the block, even where a tile reaches past the page's
        // edge.
        const std::size_t stride = layout.RowBytes(blockSize.width());
        const std::size_t blockBytes = stride * blockSize.height();
        if (blockBytes > PixelBuffer::MaxBytes)
            throw MediaLoadError::TooLarge();

        PixelBuffer pixels = layout.MakeBuffer(size);
        const std::size_t pixelBytes = BytesPerPixel(pixels.Format());
        // Rounded up, so a partly filled tile counts: a width of 1000 in tiles of 256 makes 4
        // columns.
        const int columns = (size.width() + blockSize.width() - 1) / blockSize.width();
        const std::size_t count =
            std::size_t{1} * columns * ((size.height() + blockSize.height() - 1) / blockSize.height());
        // Set from several threads at once, hence atomic.
        std::atomic<bool> hasPixels = false, isIncomplete = false;
        const auto readBlocks = [&](BlockReader& reader, std::size_t first, std::size_t end) {
            reader.Block.resize(blockBytes);
            for (std::size_t index = first; index < end; ++index) {
                // Blocks are numbered row by row: with 4 columns of 256 by 256 tiles, block 5
                // starts at (256, 256).
                const QPoint origin(static_cast<int>(index % columns) * blockSize.width(),
                                    static_cast<int>(index / columns) * blockSize.height());
                if (!ReadBlock(reader, layout, origin)) {
                    // A damaged block leaves a gap and the rest is still read. The page is refused
                    // only if no block could be read.
                    isIncomplete = true;
                    continue;
                }
                hasPixels = true;
                // Cuts off what a tile holds beyond the page: at x = 768 of a page 1000 wide, 232
                // columns are kept.
                const QRect area = QRect(origin, blockSize) & QRect({}, size);
                for (int row = 0; row < area.height(); ++row)
                    layout.Unpack(&reader.Block[stride * row], pixels.Row(area.top() + row) + area.left() * pixelBytes,
                                  area.width());
            }
        };

        // Each thread holds a block or two of samples: very large ones are read by fewer threads.
        constexpr std::size_t mostHeldBytes = 512 << 20, taskBytes = 256 << 10;
        // Blocks of 64 MiB allow 512 / 128 = 4 threads at most. Even the largest blocks leave one.
        const int threads = static_cast<int>(
            std::clamp<std::size_t>(mostHeldBytes / (2 * blockBytes), 1, std::size_t{SystemCores::Usable()}));
        // One thread can use the decoder's own handle, which is at the right page and has its
        // colour mode set.
        if (count == 1 || threads == 1 || !CanReadBlocksApart()) {
            BlockReader reader(tiff.get());
            readBlocks(reader, 0, count);
        } else {
            // YCbCr gets this far only as JPEG, see `CanReadSamples`.
            const bool wantsRgb = Short(TIFFTAG_PHOTOMETRIC) == PHOTOMETRIC_YCBCR;
            const std::uint64_t page = TIFFCurrentDirOffset(tiff.get());
            // A thread opens its reader with its first task and keeps it for the later ones, so
            // the file is not opened anew for each task.
            tbb::enumerable_thread_specific<std::unique_ptr<BlockReader>> readers;
            // Neighbouring blocks go together, so that a thread reads on through the file.
            const std::size_t blocksPerTask = std::max<std::size_t>(1, taskBytes / blockBytes);
            // The arena is what holds the loop to `threads`, and with it the memory for blocks.
            tbb::task_arena(threads).execute([&] {
                ParallelFor((count + blocksPerTask - 1) / blocksPerTask, cancellation, [&](std::size_t task) {
                    std::unique_ptr<BlockReader>& reader = readers.local();
                    if (!reader)
                        reader = std::make_unique<BlockReader>(Input(), page, wantsRgb);
                    readBlocks(*reader, task * blocksPerTask, std::min(count, (task + 1) * blocksPerTask));
                });
            });
        }
        if (!hasPixels)
            throw MediaLoadError::Damaged();
        if (isIncomplete)
            MarkIncomplete(pixels);
        return pixels;
    }

    // Has libtiff decode the whole page into 8-bit RGBA. The false passed to it lets it go on
    // after a damaged strip or tile.
    PixelBuffer ReadConverted() {
        char message[1024] = {};
        TIFFRGBAImage reader{};
        if (!TIFFRGBAImageBegin(&reader, tiff.get(), false, message))
            throw MediaLoadError::FromLibrary(message, true);
        // Set up only after a successful start, as there is nothing to release before it.
        const auto release = qScopeGuard([&] { TIFFRGBAImageEnd(&reader); });
        // It would otherwise do half of the turning itself.
        reader.req_orientation = reader.orientation;
        const QSize size = StoredSize();
        std::vector<std::uint32_t> raster(std::size_t{reader.width} * reader.height);
        if (!TIFFRGBAImageGet(&reader, raster.data(), reader.width, reader.height))
            throw MediaLoadError::Damaged();
        // libtiff multiplies the colours by alpha even where the file had not, so any alpha it
        // reports means premultiplied pixels.
        const SampleLayout layout{.HasAlpha = true, .IsPremultiplied = reader.alpha != 0};
        return layout.UnpackAll(reinterpret_cast<const std::uint8_t*>(raster.data()), layout.RowBytes(reader.width),
                                size);
    }

    // The first page's size stands for the file.
    ImageInfo ReadInfo(const CancellationToken& cancellation) override {
        return {Format(), ReadHeader(0, true, cancellation).Size, static_cast<std::uint32_t>(pages.size())};
    }

    // Also makes the page current in `tiff`, which `ReadFrame` depends on. `index` must be below
    // the number of pages.
    FrameHeader ReadHeader(std::uint32_t index, bool, const CancellationToken&) override {
        if (!TIFFSetSubDirectory(tiff.get(), pages[index]))
            throw MediaLoadError::Damaged();
        // Values outside the eight orientations are brought to the nearest: 0 becomes 1, and 9
        // becomes 8.
        const int orientation = std::clamp(Short(TIFFTAG_ORIENTATION), 1, 8);
        // `Samples` would take a palette's indices for levels of a colour, so the format of such a
        // page is stated apart.
        const bool isIndexed = Short(TIFFTAG_PHOTOMETRIC) == PHOTOMETRIC_PALETTE;
        return {Oriented(StoredSize(), orientation), orientation,
                isIndexed ? CustomPixelFormatInfo::Indexed(Short(TIFFTAG_BITSPERSAMPLE), false)
                          : Samples().StoredFormat(),
                ResolutionFromUnit(Field<float>(TIFFTAG_XRESOLUTION), Field<float>(TIFFTAG_YRESOLUTION),
                                   Short(TIFFTAG_RESOLUTIONUNIT))};
    }

    // An EXIF block is itself a TIFF structure, so the whole file can serve as one.
    EmbeddedMetadata ReadMetadata() override { return {.Exif = Input()}; }

    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken& cancellation) override {
        const FrameHeader header = ReadHeader(options.FrameIndex, true, cancellation);
        const SampleLayout layout = Samples();
        const bool canReadSamples = CanReadSamples(layout);
        PixelBuffer pixels = canReadSamples ? ReadSamples(layout, cancellation) : ReadConverted();
        const int model = Short(TIFFTAG_PHOTOMETRIC);
        // `ReadConverted` has already made RGB of Lab, so only samples read as they are need the
        // conversion.
        const bool isLab = canReadSamples && IsLab(model);
        if (isLab)
            ConvertLabToSrgb(pixels, model);
        // The size in the header is already the turned one, and the pixels are turned here to
        // match. After the conversion from Lab the file's profile no longer describes them, so it
        // is not passed on.
        return {TurnUpright(std::move(pixels), header.Orientation, cancellation),
                {},
                isLab ? ColorDescription::FromCodePoints({})
                      : ColorDescription::FromIccProfile(Block(TIFFTAG_ICCPROFILE)),
                header.StoredFormat};
    }

    // Declared before `tiff`, which reads through it, so that it is destroyed after the handle is
    // closed.
    InputStream stream;
    Owned<TIFF, TIFFClose> tiff;
    std::vector<std::uint64_t> pages;
    // The first directory that was passed over as a thumbnail or mask; 0 means none, since the
    // header stands at that offset.
    std::uint64_t firstDirectory = 0;
};

} // namespace

std::unique_ptr<Decoder> OpenTiff(const MediaInput& input) {
    return std::make_unique<TiffDecoder>(input);
}

// For a directory whose offset the caller already knows, whether or not the chain of pages leads
// to it.
std::unique_ptr<Decoder> OpenTiffDirectory(const MediaInput& input, std::uint64_t offset) {
    return std::make_unique<TiffDecoder>(input, offset);
}

} // namespace Vistaloom
