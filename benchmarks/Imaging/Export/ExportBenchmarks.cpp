// Exporting the 24-megapixel photo beside vips and ImageMagick's convert: resized, at full size, turned by 7 degrees,
// and to each lossless format. The tools and ours take turns and their best times are compared, and at full size and
// upright, how near each lossy file comes to the photo.
#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Encoders/ImageTranscoder.h"
#include "Platform/Geometry.h"
#include "Support/LargePhoto.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Seconds.h"
#include "Support/TemporaryFolder.h"

#include <cmath>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

struct Case {
    CustomExportImageFormat Format;
    double Scale = 1;
    double Rotation = 0;
    CustomTiffCompression Compression = CustomTiffCompression::Automatic;
    /// The peer's program and arguments; "{in}" and "{out}" are the files.
    QString Peer;
    QStringList Arguments;
    const char* Extension;
};

CustomExportOptions OptionsFor(const Case& test) {
    CustomExportOptions options;
    options.OutputFormat = test.Format;
    CustomExportFrameOptions& frame = options.FrameOptions.front();
    frame.FlipRotation = Matrix3x2::CreateRotationDegrees(test.Rotation);
    const QSize size = LargePhotoPixels().size();
    frame.Scale = test.Scale == 1 ? Size(1, 1)
                                  : Size(std::nearbyint(size.width() * test.Scale) / size.width(),
                                         std::nearbyint(size.height() * test.Scale) / size.height());
    options.TiffCompression = test.Compression;
    options.Quality = 0.9F;
    return options;
}

/// Of the red, green and blue of two pictures of one size, in decibels; none where a picture is not of 8-bit colour.
std::optional<double> PeakSignalToNoise(const PixelBuffer& reference, const PixelBuffer& other) {
    if (reference.Format() != PixelFormat::Bgra8 || other.Format() != PixelFormat::Bgra8 ||
        reference.Size() != other.Size())
        return std::nullopt;
    double squares = 0;
    for (int y = 0; y < reference.Height(); ++y) {
        const auto *expected = reference.Row(y), *got = other.Row(y);
        for (int x = 0; x < 4 * reference.Width(); x += 4)
            for (int channel = 0; channel < 3; ++channel) {
                const double difference = double(expected[x + channel]) - double(got[x + channel]);
                squares += difference * difference;
            }
    }
    const double mean = squares / (3.0 * reference.Width() * reference.Height());
    return mean == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mean);
}

void Export(benchmark::State& state, Case test) {
    const auto photo = LargePhoto();
    const TemporaryFolder folder;
    const auto peerOutput = folder / (std::string("peer") + test.Extension);
    QStringList arguments;
    for (const QString& argument : test.Arguments)
        arguments << QString(argument)
                         .replace("{in}", QString::fromStdString(photo.string()))
                         .replace("{out}", QString::fromStdString(peerOutput.string()));
    const CustomExportOptions options = OptionsFor(test);
    double ours = INFINITY, peer = INFINITY;
    std::size_t ourBytes = 0;
    QByteArray ourFile;
    for ([[maybe_unused]] auto _ : state) {
        ByteArrayEncoderOutput output;
        try {
            const double time = Seconds([&] { TranscodeImageWithOptions(MediaInput::Open(photo), options, output); });
            state.SetIterationTime(time);
            ours = std::min(ours, time);
            ourBytes = static_cast<std::size_t>(output.Bytes().size());
            ourFile = output.Bytes();
            peer = std::min(peer, Seconds([&] { RunTool(test.Peer, arguments); }));
        } catch (const std::exception& error) {
            // The others still measure.
            state.SkipWithError(error.what());
            return;
        }
    }
    state.counters["best_ms"] = ours * 1000;
    state.counters["peer_ms"] = peer * 1000;
    state.counters["times_peer"] = ours / peer;
    state.counters["size_times_peer"] = double(ourBytes) / double(std::filesystem::file_size(peerOutput));
    if (test.Scale == 1 && test.Rotation == 0 &&
        (test.Format == CustomExportImageFormat::Jpeg || test.Format == CustomExportImageFormat::Heic)) {
        // Both files as our reader shows them, against the photo as it shows it.
        const ImageFramePtr original = DecodeImage(MediaInput::Open(photo)).Frame;
        const auto quality = [&](const MediaInput& input) {
            return PeakSignalToNoise(original->Pixels, DecodeImage(input).Frame->Pixels);
        };
        const auto ourQuality = quality(MediaInput::FromBytes(ourFile)),
                   peerQuality = quality(MediaInput::Open(peerOutput));
        if (ourQuality && peerQuality) {
            state.counters["psnr_db_minus_peer"] = *ourQuality - *peerQuality;
            // Nothing where ours is the nearer.
            state.counters["psnr_db_below_peer"] = std::max(0.0, *peerQuality - *ourQuality);
        }
    }
}

using enum CustomExportImageFormat;
const QString vips = "vips", convert = "convert";

BENCHMARK_CAPTURE(Export, ResizedJpegVips, {Jpeg, 0.32, 0, {}, vips, {"resize", "{in}", "{out}[Q=90]", "0.32"}, ".jpg"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, ResizedJpegConvert,
                  {Jpeg, 0.32, 0, {}, convert, {"{in}", "-resize", "32%", "-quality", "90", "{out}"}, ".jpg"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, FullJpegVips, {Jpeg, 1, 0, {}, vips, {"copy", "{in}", "{out}[Q=90]"}, ".jpg"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, Rotated7Vips, {Jpeg, 1, 7, {}, vips, {"rotate", "{in}", "{out}[Q=90]", "7"}, ".jpg"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, PngVips, {Png, 1, 0, {}, vips, {"copy", "{in}", "{out}"}, ".png"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    Export, TiffLzwVips,
    {Tiff, 1, 0, CustomTiffCompression::Lzw, vips, {"tiffsave", "{in}", "{out}", "--compression", "lzw"}, ".tif"})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, GifVips, {Gif, 1, 0, {}, vips, {"gifsave", "{in}", "{out}"}, ".gif"})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, HeicHeifEnc, {Heic, 1, 0, {}, "heif-enc", {"-q", "90", "{in}", "-o", "{out}"}, ".heic"})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
