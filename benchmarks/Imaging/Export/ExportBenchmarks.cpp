// Exporting the 24-megapixel photo beside vips, ImageMagick's convert and heif-enc: resized, at full size, turned by 7
// degrees, and to each lossless format. The tools and ours take turns and their best times are compared, and their
// medians too; at full size and upright, how near each lossy file comes to the photo, and for HEIC how much more error
// the rows and columns beside the edges of its tiles have than their insides. HEIC is measured on grain of the largest
// and smallest sizes too, and on a smooth sky.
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
    float Quality = 0.9F;
    /// A picture of this size as a JPEG, in place of the photo: grain, or what `Make` makes.
    QSize Picture;
    QImage (*Make)(QSize) = GrainyPicture;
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
    options.Quality = test.Quality;
    return options;
}

/// How near a picture comes to another of one size: in decibels, of the red, green and blue of all its pixels; and the
/// mean squared error of those in the two rows and columns at either side of each edge between 512-pixel tiles, against
/// that of the pixels 8 and more from those edges.
struct Nearness {
    double PeakSignalToNoise = 0;
    double SeamErrorTimesInside = 0;
};

/// Nothing where a picture is not of 8-bit colour.
std::optional<Nearness> NearnessOf(const PixelBuffer& reference, const PixelBuffer& other) {
    if (reference.Format() != PixelFormat::Bgra8 || other.Format() != PixelFormat::Bgra8 ||
        reference.Size() != other.Size())
        return std::nullopt;
    constexpr int tile = 512, band = 2, margin = 8;
    const auto isBesideSeam = [&](int at, int side) {
        const int inTile = at % tile;
        return (inTile < band && at >= tile) || (inTile >= tile - band && at < side / tile * tile);
    };
    const auto isInside = [](int at) { return at % tile >= margin && at % tile < tile - margin; };
    double squares = 0, seam = 0, inside = 0;
    std::uint64_t seamCount = 0, insideCount = 0;
    for (int y = 0; y < reference.Height(); ++y) {
        const auto *expected = reference.Row(y), *got = other.Row(y);
        const bool rowBeside = isBesideSeam(y, reference.Height()), rowInside = isInside(y);
        for (int x = 0; x < reference.Width(); ++x) {
            double pixel = 0;
            for (int channel = 0; channel < 3; ++channel) {
                const double difference = double(expected[4 * x + channel]) - double(got[4 * x + channel]);
                pixel += difference * difference;
            }
            squares += pixel;
            if (rowBeside || isBesideSeam(x, reference.Width())) {
                seam += pixel;
                ++seamCount;
            } else if (rowInside && isInside(x)) {
                inside += pixel;
                ++insideCount;
            }
        }
    }
    const double mean = squares / (3.0 * reference.Width() * reference.Height());
    return Nearness{mean == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mean),
                    inside == 0 ? 1 : (seam / double(seamCount)) / (inside / double(insideCount))};
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Export(benchmark::State& state, Case test) {
    const TemporaryFolder folder;
    const auto photo =
        test.Picture.isEmpty() ? LargePhoto() : folder.Write("picture.jpg", MakeJpeg(test.Make(test.Picture)));
    const auto peerOutput = folder / (std::string("peer") + test.Extension);
    QStringList arguments;
    for (const QString& argument : test.Arguments)
        arguments << QString(argument)
                         .replace("{in}", QString::fromStdString(photo.string()))
                         .replace("{out}", QString::fromStdString(peerOutput.string()));
    const CustomExportOptions options = OptionsFor(test);
    double ours = INFINITY, peer = INFINITY;
    std::vector<double> ourTimes, peerTimes;
    std::size_t ourBytes = 0;
    QByteArray ourFile;
    for ([[maybe_unused]] auto _ : state) {
        ByteArrayEncoderOutput output;
        try {
            const double time = Seconds([&] { TranscodeImageWithOptions(MediaInput::Open(photo), options, output); });
            state.SetIterationTime(time);
            ours = std::min(ours, time);
            ourTimes.push_back(time);
            ourBytes = static_cast<std::size_t>(output.Bytes().size());
            ourFile = output.Bytes();
            peerTimes.push_back(Seconds([&] { RunTool(test.Peer, arguments); }));
            peer = std::min(peer, peerTimes.back());
        } catch (const std::exception& error) {
            // The others still measure.
            state.SkipWithError(error.what());
            return;
        }
    }
    state.counters["best_ms"] = ours * 1000;
    state.counters["peer_ms"] = peer * 1000;
    state.counters["times_peer"] = ours / peer;
    state.counters["median_times_peer"] = Median(ourTimes) / Median(peerTimes);
    state.counters["size_times_peer"] = double(ourBytes) / double(std::filesystem::file_size(peerOutput));
    if (test.Scale == 1 && test.Rotation == 0 &&
        (test.Format == CustomExportImageFormat::Jpeg || test.Format == CustomExportImageFormat::Heic)) {
        // Both files as our reader shows them, against the photo as it shows it.
        const ImageFramePtr original = DecodeImage(MediaInput::Open(photo)).Frame;
        const auto quality = [&](const MediaInput& input) {
            return NearnessOf(original->Pixels, DecodeImage(input).Frame->Pixels);
        };
        const auto ourQuality = quality(MediaInput::FromBytes(ourFile)),
                   peerQuality = quality(MediaInput::Open(peerOutput));
        if (ourQuality && peerQuality) {
            // Nothing where both are exact, as a single pixel may be, or where ours is the nearer.
            const double ours = ourQuality->PeakSignalToNoise, theirs = peerQuality->PeakSignalToNoise;
            const double minus = ours == theirs ? 0 : ours - theirs;
            state.counters["psnr_db_minus_peer"] = minus;
            state.counters["psnr_db_below_peer"] = std::max(0.0, -minus);
            state.counters["seam_error_times_inside"] = ourQuality->SeamErrorTimesInside;
            state.counters["peer_seam_error_times_inside"] = peerQuality->SeamErrorTimesInside;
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
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// A smooth photo, on which a coder spends its bytes otherwise than on grain.
BENCHMARK_CAPTURE(
    Export, HeicSkyHeifEnc,
    {Heic, 1, 0, {}, "heif-enc", {"-q", "90", "{in}", "-o", "{out}"}, ".heic", 0.9F, {6000, 4000}, SkyPicture})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, HeicQuality40HeifEnc,
                  {Heic, 1, 0, {}, "heif-enc", {"-q", "40", "{in}", "-o", "{out}"}, ".heic", 0.4F})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, HeicQuality20HeifEnc,
                  {Heic, 1, 0, {}, "heif-enc", {"-q", "20", "{in}", "-o", "{out}"}, ".heic", 0.2F})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Coded in tiles, the blocks along their seams a step finer.
BENCHMARK_CAPTURE(Export, HeicQuality50HeifEnc,
                  {Heic, 1, 0, {}, "heif-enc", {"-q", "50", "{in}", "-o", "{out}"}, ".heic", 0.5F})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// A picture of more samples than one HEVC picture holds, coded in tiles at a quality where the photo is coded whole;
// and the smallest picture.
BENCHMARK_CAPTURE(Export, Heic8000x6000Quality30HeifEnc,
                  {Heic, 1, 0, {}, "heif-enc", {"-q", "30", "{in}", "-o", "{out}"}, ".heic", 0.3F, {8000, 6000}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, Heic1x1Quality30HeifEnc,
                  {Heic, 1, 0, {}, "heif-enc", {"-q", "30", "{in}", "-o", "{out}"}, ".heic", 0.3F, {1, 1}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
