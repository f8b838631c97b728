// The one interface behind which every export format is written, one file per format. A writer takes rendered frames
// a strip at a time and writes them in one of its format's pixel formats (ExportFormats.cpp); it checks nothing that
// the transcoder has settled already. Writers block, may run on any thread, and throw MediaLoadError, or the token's
// exception once cancelled.
#pragma once

#include "Imaging/Encoders/EncoderPixelSource.h"
#include "Imaging/Encoders/ExportFormats.h"
#include "Platform/Color.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Vistaloom {

/// Where the bytes go: a commit's file, or memory.
class EncoderOutput {
public:
    virtual ~EncoderOutput() = default;
    virtual void Write(const void* data, std::size_t size) = 0;

    /// Says what of the input the output is made without, and why, for its user to be told.
    void LeaveOut(QString sentence) { leftOut.push_back(std::move(sentence)); }
    const QStringList& LeftOut() const { return leftOut; }

private:
    QStringList leftOut;
};

/// An output made in memory. Once it is past a few hundred kilobytes, its bytes take room of a size that glibc maps
/// apart from the heaps, of which only what is written is ever touched, unless a heap has that much free already: grown
/// within the heap of the thread that makes it, an output would leave that heap's top behind when it goes, which glibc
/// keeps once a large block has raised its thresholds, where a mapping goes back to the system whole.
class ByteArrayEncoderOutput final : public EncoderOutput {
public:
    void Write(const void* data, std::size_t size) override {
        const qsizetype needed = bytes.size() + static_cast<qsizetype>(size);
        if (needed > bytes.capacity() && needed >= mappedFrom)
            bytes.reserve(std::max(2 * needed, alwaysMapped));
        bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    QByteArray& Bytes() { return bytes; }

private:
    static constexpr qsizetype mappedFrom = qsizetype{256} << 10;
    /// Above glibc's highest threshold for mapping a block apart, 32 MiB on a 64-bit system.
    static constexpr qsizetype alwaysMapped = (qsizetype{32} << 20) + (qsizetype{1} << 16);

    QByteArray bytes;
};

/// The blocks of metadata that go into the file as they are given.
struct EncoderMetadata {
    QByteArray Exif; ///< A TIFF structure, without the "Exif" prefix of JPEG's APP1.
    QByteArray Xmp;
    QByteArray PhotoshopResources; ///< Holding the IPTC records.
    /// A JPEG's further EXIF blocks and its comments, which only a JPEG output holds.
    std::vector<QByteArray> MoreExif;
    std::vector<QByteArray> Comments;

    bool IsEmpty() const {
        return Exif.isEmpty() && Xmp.isEmpty() && PhotoshopResources.isEmpty() && MoreExif.empty() && Comments.empty();
    }
};

struct EncoderFrame {
    const EncoderPixelSource* Pixels = nullptr;
    /// How long a frame of an animation is shown.
    std::chrono::milliseconds Delay{0};
    /// A frame's own palette, when the palette option keeps the input's.
    std::vector<Color> ExistingPalette;
};

struct EncoderSettings {
    /// One that the format allows; never Auto.
    CustomExportPixelFormat PixelFormat = CustomExportPixelFormat::RGB24Bit;
    /// From 0 to 1.
    float Quality = 0.92F;
    CustomJpegSubsamplingMode JpegSubsampling = CustomJpegSubsamplingMode::Default;
    CustomPngCompression PngCompression = CustomPngCompression::Automatic;
    CustomTiffCompression TiffCompression = CustomTiffCompression::Automatic;
    CustomExportColorPaletteOption Palette = CustomExportColorPaletteOption::Auto;
    ExportComposableFrameDisposalMethod Disposal = ExportComposableFrameDisposalMethod::Auto;
    /// How often an animation plays in all; 0 is for ever.
    std::uint32_t LoopCount = 0;

    /// Embedded when not empty. The transcoder has checked that it parses.
    QByteArray IccProfile;
    /// Pixels per inch; 0 writes none.
    double DpiX = 0;
    double DpiY = 0;
    EncoderMetadata Metadata;
    /// Lies under transparent pixels; wholly, and opaque, where the pixel format has no alpha.
    Color Matte = Colors::Transparent;
    /// The output's numbers are proportional to light, as float and fixed-point pixels are.
    bool IsLinear = false;
    /// A thumbnail item, in formats that keep one apart from the metadata blocks.
    bool EmbedThumbnail = false;
};

class ImageEncoder {
public:
    virtual ~ImageEncoder() = default;
    /// A format that holds one frame writes the first.
    virtual void Encode(std::span<const EncoderFrame> frames, const EncoderSettings& settings, EncoderOutput& output,
                        const CancellationToken& cancellation) = 0;
};

/// The writers of the formats that are written in this process; null for those that a worker writes.
std::unique_ptr<ImageEncoder> MakeInProcessEncoder(CustomExportImageFormat format);

/// The writer of any format: in this process, or in a worker for those whose libraries are large. Null for one that
/// is not written.
std::unique_ptr<ImageEncoder> MakeEncoder(CustomExportImageFormat format);

/// Rows per strip for a picture of this width and bytes per pixel: about 4 MB, and at least one row.
int StripRowsFor(int width, int bytesPerPixel);

/// Pixels per metre for a resolution in pixels per inch, as PNG and BMP store it: a signed 32-bit field, so a huge
/// resolution is written as the largest that it holds.
std::uint32_t PixelsPerMetre(double dpi);

} // namespace Vistaloom
