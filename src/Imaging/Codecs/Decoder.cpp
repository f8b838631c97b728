/*
 * Holds what is common to decoders: checking the frame index, caching the file's info and bringing
 * decoded frames into a uniform state. The public calls take the `turn` lock and then use
 * `ReadInfo`, `ReadHeader`, `ReadMetadata` or `ReadFrame`, so one decoder does one thing at a time
 * while different decoders can run side by side. The functions at the end serve the code that
 * fills the pixels: size checks, early page faults and marking partial pictures.
 */
#include "Imaging/Codecs/Decoder.h"

#include "Imaging/Codecs/Formats/SampleLayout.h"
#include "Imaging/Render/ParallelFor.h"
#include "Platform/SystemMemory.h"

#include <unistd.h>

namespace Vistaloom {
namespace {

// Expects four samples to a pixel with alpha last. The scan stops after the first row that holds a
// pixel which is not opaque, so only opaque pictures are read to the end.
template <typename Sample>
bool IsAllOpaque(const PixelBuffer& pixels, Sample opaque, const CancellationToken& cancellation) {
    for (int y = 0; y < pixels.Height(); ++y) {
        cancellation.ThrowIfCancellationRequested();
        const Sample* row = pixels.Row<Sample>(y);
        bool isOpaque = true;
        for (int x = 0; x < pixels.Width(); ++x)
            isOpaque &= row[4 * x + 3] == opaque;
        if (!isOpaque)
            return false;
    }
    return true;
}

bool IsAllOpaque(const PixelBuffer& pixels, const CancellationToken& cancellation) {
    switch (pixels.Format()) {
    case PixelFormat::Bgra8: return IsAllOpaque<std::uint8_t>(pixels, 0xFF, cancellation);
    case PixelFormat::Rgba16: return IsAllOpaque<std::uint16_t>(pixels, 0xFFFF, cancellation);
    case PixelFormat::RgbaFloat: return IsAllOpaque<float>(pixels, 1, cancellation);
    default: return true;
    }
}

bool IsHighDynamicRange(const ColorDescription& color) {
    return color.CodePoints &&
           (color.CodePoints->Transfer == Cicp::PqTransfer || color.CodePoints->Transfer == Cicp::HlgTransfer);
}

// Expects 16-bit samples. Since 65535 is 255 times 257, adding 128 before dividing rounds to the
// nearest value: 128 gives 0, 129 gives 1 and 65535 gives 255. The alpha mode is carried over, so
// `Decode` can settle it beforehand.
PixelBuffer ReduceTo8Bits(const PixelBuffer& deep, const CancellationToken& cancellation) {
    const ColorModel model = ColorModelOf(deep.Format());
    const SampleLayout layout{.ColorChannels = model == ColorModel::Rgb ? 3 : ChannelCount(deep.Format()),
                              .HasAlpha = model == ColorModel::Rgb};
    PixelBuffer reduced(deep.Size(), layout.OutputFormat(), deep.Alpha());
    std::vector<std::uint8_t> samples(reduced.Stride());
    for (int y = 0; y < deep.Height(); ++y) {
        cancellation.ThrowIfCancellationRequested();
        const auto* row = deep.Row<std::uint16_t>(y);
        std::transform(row, row + samples.size(), samples.begin(),
                       [](unsigned sample) { return (sample + 128) / 257; });
        layout.Unpack(samples.data(), reduced.Row(y), deep.Width());
    }
    return reduced;
}

} // namespace

// For a 4000 x 3000 picture and a wanted 800 x 800, the sides need 0.2 and about 0.267: fitting
// takes the smaller, covering the larger. A free side gives 0, and the larger value then lets the
// other side decide. If both are free the scale is 1, and it does not go above 1.
double DecodeOptions::WantedScale(QSize fullSize) const {
    if (fullSize.isEmpty())
        return 1;
    const double across = static_cast<double>(WantedSize.width()) / fullSize.width();
    const double down = static_cast<double>(WantedSize.height()) / fullSize.height();
    const double scale =
        FitWithinWantedSize && across > 0 && down > 0 ? std::min(across, down) : std::max(across, down);
    return scale > 0 ? std::min(scale, 1.0) : 1;
}

QSize DecodeOptions::WantedPixels(QSize fullSize) const {
    const double scale = WantedScale(fullSize);
    // A very thin picture would round to no pixels on its short side, so each side keeps at least
    // 1.
    const auto scaled = [&](int side) { return std::max(1, static_cast<int>(std::nearbyint(side * scale))); };
    return {scaled(fullSize.width()), scaled(fullSize.height())};
}

bool DecodeOptions::IsServedBy(QSize pixels, QSize fullSize) const {
    const QSize wanted = WantedPixels(fullSize);
    return pixels.width() >= wanted.width() && pixels.height() >= wanted.height();
}

// Describes a file of a single still picture: the frame count stays at its default of 1 and no
// animation is set.
ImageInfo Decoder::ReadInfo(const CancellationToken& cancellation) {
    return {format, ReadHeader(0, true, cancellation).Size};
}

// Takes no lock, so callers must hold `turn`. If reading throws, nothing is cached and the next
// call tries again.
const ImageInfo& Decoder::CachedInfo(const CancellationToken& cancellation) {
    if (!info)
        info = ReadInfo(cancellation);
    return *info;
}

void Decoder::CheckFrameIndex(std::uint32_t frameIndex, const CancellationToken& cancellation) {
    cancellation.ThrowIfCancellationRequested();
    // Frame 0 passes without a look at the count, so decoding the first frame does not make the
    // file's info be read first.
    if (frameIndex != 0 && frameIndex >= CachedInfo(cancellation).FrameCount)
        throw MediaLoadError::FrameIndexOutOfRange(CachedInfo(cancellation).FrameCount);
}

ImageInfo Decoder::Info(const CancellationToken& cancellation) {
    const std::scoped_lock lock(turn);
    return CachedInfo(cancellation);
}

FrameHeader Decoder::Header(std::uint32_t frameIndex, bool composed, const CancellationToken& cancellation) {
    const std::scoped_lock lock(turn);
    CheckFrameIndex(frameIndex, cancellation);
    return ReadHeader(frameIndex, composed, cancellation);
}

EmbeddedMetadata Decoder::Metadata() {
    const std::scoped_lock lock(turn);
    return ReadMetadata();
}

// Takes no lock itself, since `Header` and `Metadata` each take `turn` for their own part. A bit
// depth of 0 is left out.
PropertyMap Decoder::BasicProperties(std::uint32_t frameIndex, const CancellationToken& cancellation) {
    const FrameHeader header = Header(frameIndex, true, cancellation);
    PropertyMap properties;
    PropertyKeys::HorizontalSize.Offer(properties, header.Size.width());
    PropertyKeys::VerticalSize.Offer(properties, header.Size.height());
    PropertyKeys::Orientation.Offer(properties, header.Orientation);
    PropertyKeys::DateTaken.Offer(properties, Metadata().DateTaken());
    if (header.StoredFormat.BitsPerPixel != 0)
        PropertyKeys::BitDepth.Offer(properties, header.StoredFormat.BitsPerPixel);
    return properties;
}

ImageFrame Decoder::Decode(const DecodeOptions& options, const CancellationToken& cancellation) {
    const std::scoped_lock lock(turn);
    CheckFrameIndex(options.FrameIndex, cancellation);
    ImageFrame frame = ReadFrame(options, cancellation);
    frame.FrameIndex = options.FrameIndex;
    if (!frame.FullSize.isValid())
        frame.FullSize = frame.Pixels.Size();

    // Many files have an alpha channel that they do not use, and opaque pictures draw faster.
    if (frame.Pixels.Alpha() != AlphaMode::Opaque && IsAllOpaque(frame.Pixels, cancellation))
        frame.Pixels.SetAlpha(AlphaMode::Opaque);
    // Has to run while `frame.Color` still holds the file's description, because the test for high
    // dynamic range reads it. Clearing the profile first would let such pixels be reduced.
    if (!options.AllowHighPrecision && BytesPerSample(frame.Pixels.Format()) == 2 && !IsHighDynamicRange(frame.Color))
        frame.Pixels = ReduceTo8Bits(frame.Pixels, cancellation);
    if (!options.LoadColorProfile)
        frame.Color = {};
    // Float samples are linear light unless the file says otherwise.
    if (frame.Pixels.Format() == PixelFormat::RgbaFloat && !frame.Color.IsTagged())
        frame.Color = ColorDescription::FromCodePoints({.Transfer = Cicp::LinearTransfer});
    return frame;
}

// Judges a claimed size before memory is spent on it. `pixelsPerByte` is the most pixels that one
// byte of the file may stand for, and must not be 0.
QSize Decoder::CheckedSize(std::int64_t width, std::int64_t height, std::uint64_t pixelsPerByte) const {
    if (width <= 0 || height <= 0)
        throw MediaLoadError::Damaged("The image has no pixels.");
    if (width > PixelBuffer::MaxSide || height > PixelBuffer::MaxSide)
        throw MediaLoadError::TooLarge();

    constexpr std::uint64_t alwaysBelieved = 1 << 26;
    // Both sides have been held to `MaxSide` by now, which keeps the product within 64 bits.
    const auto pixels = static_cast<std::uint64_t>(width * height);
    // Up to 67,108,864 pixels a claim is accepted as it is. Beyond that the picture, counted as
    // 8-bit BGRA, may take at most half the memory limit, and the file must be long enough: 100
    // million pixels at 1000 per byte need 100,000 bytes.
    if (pixels > alwaysBelieved) {
        if (pixels * BytesPerPixel(PixelFormat::Bgra8) > SystemMemory::Limit() / 2)
            throw MediaLoadError::TooLarge();
        if (pixels / pixelsPerByte > input.Size())
            throw MediaLoadError::Damaged("The file is too short for an image of the size that it claims.");
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

// Touches each page of a large buffer from several threads, so that the decoder does not meet the
// page faults one by one. It writes zeros, so it must run before any pixels are stored.
void FaultInOnEveryCore(PixelBuffer& pixels, const CancellationToken& cancellation) {
    // A full-size photo's. A smaller picture takes few huge pages, which cost its decoder little.
    constexpr std::size_t leastBytes = std::size_t{32} << 20;
    constexpr std::size_t chunk = std::size_t{2} << 20;
    const std::size_t bytes = pixels.ByteCount();
    if (bytes < leastBytes)
        return;
    // Volatile keeps the compiler from dropping writes that change no value.
    auto* const start = reinterpret_cast<volatile std::uint8_t*>(pixels.Row(0));
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // By a write to each page: told to populate them, the kernel took several times as long over huge pages. Every
    // byte is zero still, and stays so.
    ParallelFor((bytes + chunk - 1) / chunk, cancellation, [&](std::size_t at) {
        // The last chunk may be short: 33 MiB makes 17 chunks, and the bound by `bytes` ends the
        // last one after 1 MiB.
        for (std::size_t offset = at * chunk; offset < std::min(bytes, (at + 1) * chunk); offset += page)
            start[offset] = 0;
    });
}

// With straight alpha, pixels that were never written and are still zero show as transparent
// instead of black. If every alpha sample proves full after all, `Decode` sets the picture back to
// opaque. Other colour models are left as they are.
void MarkIncomplete(PixelBuffer& pixels) {
    if (ColorModelOf(pixels.Format()) == ColorModel::Rgb)
        pixels.SetAlpha(AlphaMode::Straight);
}

} // namespace Vistaloom
