// TIFF pages through libtiff. Strips are compressed on all cores at once, each by a TIFF of its own.
#include "CodecWorker/EncodeFrames.h"
#include "CodecWorker/Owned.h"
#include "Platform/SystemCores.h"

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include <tiffio.h>

namespace Vistaloom {
namespace {

using enum CustomExportPixelFormat;

// A file that grows in memory, with the position that libtiff's callbacks read, write and seek by.
struct MemoryFile {
    QByteArray Bytes;
    toff_t Position = 0;
};

MemoryFile& FileOf(thandle_t handle) {
    return *static_cast<MemoryFile*>(handle);
}

// libtiff's error handler serves the whole process but runs on the thread whose call failed. A
// message per thread keeps strips that are compressed at the same time from mixing theirs.
thread_local std::string tiffError;

// The fax and RLE codes exist only for one bit per pixel, so deeper pages fall back to LZW.
// `predictor` is an output and is set on every path.
int CompressionOf(CustomTiffCompression compression, const CustomExportPixelFormatInfo& info, bool& predictor) {
    const bool isBilevel = info.BitsPerPixel == 1;
    predictor = false;
    switch (compression) {
    case CustomTiffCompression::None: return COMPRESSION_NONE;
    case CustomTiffCompression::Ccitt3: return isBilevel ? COMPRESSION_CCITTFAX3 : COMPRESSION_LZW;
    case CustomTiffCompression::Ccitt4: return isBilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW;
    case CustomTiffCompression::Rle: return isBilevel ? COMPRESSION_CCITTRLE : COMPRESSION_LZW;
    case CustomTiffCompression::Zip: return COMPRESSION_ADOBE_DEFLATE;
    // The predictor works on samples of whole bytes, so a request for it is dropped below 8 bits.
    case CustomTiffCompression::LzwhDifferencing: predictor = info.BitsPerSample() >= 8; return COMPRESSION_LZW;
    case CustomTiffCompression::Lzw: return COMPRESSION_LZW;
    default:
        // Auto: LZW, with the horizontal predictor where samples are whole bytes, as it suits photos.
        predictor = info.BitsPerSample() >= 8 && info.ColorType != CustomExportPixelFormatColorType::Indexed;
        return isBilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW;
    }
}

// The handle keeps the address of `file`, which therefore must outlive it and stay in place. The
// handlers are global to libtiff, and setting them again with each call changes nothing.
Owned<TIFF, TIFFClose> OpenMemoryTiff(MemoryFile& file, const char* mode) {
    TIFFSetErrorHandler([](const char*, const char* format, va_list arguments) {
        char message[512];
        std::vsnprintf(message, sizeof message, format, arguments);
        tiffError = message;
    });
    TIFFSetWarningHandler(nullptr);
    Owned<TIFF, TIFFClose> tiff(TIFFClientOpen(
        "output", mode, &file,
        // Reading back the directories written so far links the next one.
        [](thandle_t handle, tdata_t data, tsize_t size) -> tsize_t {
            MemoryFile& from = FileOf(handle);
            // Reads stop at the end of the bytes: 20 asked for at position 90 of 100 give 10, and
            // a position past the end gives 0.
            const auto count = std::clamp<tsize_t>(
                static_cast<tsize_t>(from.Bytes.size()) - static_cast<tsize_t>(from.Position), 0, size);
            std::memcpy(data, from.Bytes.constData() + from.Position, static_cast<std::size_t>(count));
            from.Position += static_cast<toff_t>(count);
            return count;
        },
        [](thandle_t handle, tdata_t data, tsize_t size) -> tsize_t {
            MemoryFile& to = FileOf(handle);
            const auto end = static_cast<qsizetype>(to.Position + size);
            // Writing over earlier bytes, as libtiff does to link directories, must not shorten
            // the file, so it only ever grows.
            if (end > to.Bytes.size())
                to.Bytes.resize(end);
            std::memcpy(to.Bytes.data() + to.Position, data, static_cast<std::size_t>(size));
            to.Position = static_cast<toff_t>(end);
            return size;
        },
        [](thandle_t handle, toff_t offset, int whence) -> toff_t {
            MemoryFile& to = FileOf(handle);
            const toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? to.Position : to.Bytes.size();
            to.Position = base + offset;
            return to.Position;
        },
        [](thandle_t) { return 0; }, [](thandle_t handle) -> toff_t { return FileOf(handle).Bytes.size(); },
        [](thandle_t, tdata_t*, toff_t*) { return 0; }, [](thandle_t, tdata_t, toff_t) {}));
    if (!tiff)
        throw std::bad_alloc();
    return tiff;
}

// Zero means failure here. Calls that report errors as -1 are compared with 0 first, and the check
// must run on the thread that made the call, where its message is kept.
void Check(int result) {
    if (result == 0)
        throw MediaLoadError(CustomMediaIOError::Other, "The TIFF could not be written: " + tiffError);
}

/// What the codec needs of a page: its layout and compression.
struct TiffLayout {
    std::uint32_t Width = 0;
    int Bits = 8;
    int Samples = 3;
    int Photometric = PHOTOMETRIC_RGB;
    bool HasAlpha = false;
    bool IsCmyk = false;
    int Compression = COMPRESSION_LZW;
    bool Predictor = false;

    // Used both for the page and for each strip's own TIFF, so that the compressed bytes agree
    // with the directory that will describe them. A setting that changes the coding must go
    // through here, or the two would differ.
    void Apply(TIFF* tiff, std::uint32_t height, std::uint32_t rowsPerStrip) const {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, Width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, Bits);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, Samples);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, Photometric);
        if (IsCmyk)
            TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
        if (HasAlpha) {
            // States that the colours are not multiplied by alpha.
            const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        // Has to precede the predictor and the deflate level, as libtiff knows those tags only
        // once their codec is chosen.
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, Compression);
        if (Predictor)
            TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        if (Compression == COMPRESSION_ADOBE_DEFLATE)
            TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 6);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    }
};

/// One strip, compressed by a TIFF of its own, so that strips can be compressed on all cores at once.
QByteArray CompressStrip(const TiffLayout& layout, const char* rows, std::uint32_t count, std::uint64_t size) {
    // Declared before the handle, which may still write to it while closing.
    MemoryFile file;
    const auto tiff = OpenMemoryTiff(file, "w");
    // The image's height equals its rows per strip, so the whole of it is strip 0.
    layout.Apply(tiff.get(), count, count);
    Check(TIFFWriteEncodedStrip(tiff.get(), 0, const_cast<char*>(rows), static_cast<tmsize_t>(size)) >= 0);
    // libtiff records where the strip landed and how long it is. Just those bytes are copied out,
    // without the header of the temporary file.
    std::uint64_t* offsets = nullptr;
    std::uint64_t* lengths = nullptr;
    Check(TIFFGetField(tiff.get(), TIFFTAG_STRIPOFFSETS, &offsets) &&
          TIFFGetField(tiff.get(), TIFFTAG_STRIPBYTECOUNTS, &lengths));
    return file.Bytes.mid(static_cast<qsizetype>(offsets[0]), static_cast<qsizetype>(lengths[0]));
}

} // namespace

// Writes one directory per frame into a file in memory. Each frame is cut into strips, threads
// compress them in temporary TIFFs, and this thread alone puts the results into the real file in
// order, since a libtiff handle cannot be shared.
QByteArray WriteTiff(const WorkerEncodeRequest& request, EncodeFrames& frames) {
    MemoryFile file;
    // Classic TIFF has 32-bit offsets and ends at 4 GiB, so BigTIFF is chosen above 3 GiB of
    // uncompressed pixels, reckoned from the first frame. Four pages of 900 MB take "w8", and
    // three stay with "w".
    const auto tiff =
        OpenMemoryTiff(file, frames.RowBytes(0) * frames.Height(0) * frames.Count() > (3ULL << 30) ? "w8" : "w");
    const CustomExportPixelFormatInfo& info = frames.Info();
    using Type = CustomExportPixelFormatColorType;
    const bool isIndexed = info.ColorType == Type::Indexed;
    TiffLayout layout{.Bits = isIndexed ? info.BitsPerPixel : info.BitsPerSample(),
                      .Samples = info.ChannelCount(),
                      .Photometric = isIndexed                      ? PHOTOMETRIC_PALETTE
                                     : info.ColorType == Type::Gray ? PHOTOMETRIC_MINISBLACK
                                     : info.IsCmyk()                ? PHOTOMETRIC_SEPARATED
                                                                    : PHOTOMETRIC_RGB,
                      .HasAlpha = info.HasAlpha(),
                      .IsCmyk = info.IsCmyk()};
    // Also fills in `layout.Predictor`. The choice is made once and holds for all frames.
    layout.Compression =
        CompressionOf(static_cast<CustomTiffCompression>(request.TiffCompression), info, layout.Predictor);
    const int cores = static_cast<int>(std::min(SystemCores::Usable(), 8U));
    for (std::size_t frame = 0; frame < frames.Count(); ++frame) {
        TIFF* t = tiff.get();
        layout.Width = frames.Width(frame);
        const std::uint32_t height = frames.Height(frame);
        const std::uint64_t rowBytes = frames.RowBytes(frame);
        // Aims at strips of 1 MiB: rows of 12000 bytes give 1048576 / 12000 = 87 rows. A longer
        // row than that gets a strip to itself, and a small page is a single strip. The height
        // must be at least 1 for the limits to be in order.
        const auto rowsPerStrip = static_cast<std::uint32_t>(
            std::clamp<std::uint64_t>((1 << 20) / std::max<std::uint64_t>(rowBytes, 1), 1, height));
        layout.Apply(t, height, rowsPerStrip);
        // Page numbers start at 0 and are written only when there is more than one page.
        if (frames.Count() > 1) {
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(frame),
                         static_cast<std::uint16_t>(frames.Count()));
        }
        // A resolution is written only when both directions have one.
        if (request.DpiX > 0 && request.DpiY > 0) {
            TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(request.DpiX));
            TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(request.DpiY));
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        }
        if (!request.IccProfile.isEmpty())
            TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(request.IccProfile.size()),
                         request.IccProfile.constData());
        // XMP and the Photoshop resources belong to the file as a whole and go with the first
        // page, while the profile is repeated on each.
        if (frame == 0 && !request.Xmp.isEmpty())
            TIFFSetField(t, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(request.Xmp.size()), request.Xmp.constData());
        if (frame == 0 && !request.PhotoshopResources.isEmpty())
            TIFFSetField(t, TIFFTAG_PHOTOSHOP, static_cast<std::uint32_t>(request.PhotoshopResources.size()),
                         request.PhotoshopResources.constData());
        if (isIndexed) {
            // This page's own palette.
            const int count = 1 << layout.Bits;
            // The palettes follow one another at four bytes an entry, so with 8 bits that of frame
            // 2 starts at 2 * 256 * 4 = 2048.
            const qsizetype first = qsizetype(frame) * count * 4;
            std::vector<std::uint16_t> red(count), green(count), blue(count);
            // TIFF's colour maps have 16 bits a channel. Multiplying by 257 spreads a byte over
            // the full range: 255 becomes 65535 and 128 becomes 32896. The inner cast keeps bytes
            // above 127 from turning negative.
            const auto level = [&](int at, int channel) {
                return static_cast<std::uint16_t>(static_cast<std::uint8_t>(request.Palette[first + 4 * at + channel]) *
                                                  257);
            };
            // Entries that a short palette lacks stay black. The tables keep their full length
            // regardless, as libtiff reads 1 << Bits values from each.
            for (int at = 0; at < count && first + 4 * at + 3 < request.Palette.size(); ++at) {
                red[at] = level(at, 0);
                green[at] = level(at, 1);
                blue[at] = level(at, 2);
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        }
        // The workers read from this buffer, so it has to live until they are done.
        const QByteArray pixels = frames.NextRows(frame, height);
        // Rounded up: 1000 rows in strips of 87 make 12, the last with 43 rows.
        const std::uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
        std::vector<QByteArray> compressed(strips);
        // Handing out each strip number once means that no two threads write to the same element
        // of `compressed`, and no lock is needed.
        std::atomic<std::uint32_t> next = 0;
        std::vector<std::future<void>> workers;
        for (int core = 0; core < cores; ++core) {
            // The futures come from `std::async`, so destroying them waits for their threads. As
            // `workers` is declared last, the data that the threads refer to is still there if an
            // error ends the function early.
            workers.push_back(std::async(std::launch::async, [&] {
                for (std::uint32_t strip; (strip = next++) < strips;) {
                    const std::uint32_t rows = std::min(rowsPerStrip, height - strip * rowsPerStrip);
                    compressed[strip] = CompressStrip(layout, pixels.constData() + strip * rowsPerStrip * rowBytes,
                                                      rows, rows * rowBytes);
                }
            }));
        }
        // Rethrows what a worker threw, before any strip of this frame is written.
        for (auto& worker : workers)
            worker.get();
        // The bytes are already compressed, so they are written raw, past the codec.
        for (std::uint32_t strip = 0; strip < strips; ++strip)
            Check(TIFFWriteRawStrip(t, strip, compressed[strip].data(), compressed[strip].size()) >= 0);
        // Ends the page and leaves an empty directory behind, which is why every tag is set again
        // for each frame.
        Check(TIFFWriteDirectory(t));
    }
    // What libtiff still holds back must reach the bytes before they are handed over.
    TIFFFlush(tiff.get());
    return std::move(file.Bytes);
}

} // namespace Vistaloom
