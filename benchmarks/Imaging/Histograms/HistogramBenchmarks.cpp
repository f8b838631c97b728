// The histogram of a 24-megapixel photo whose pyramid is ready, of an HDR one with its extended range, and the
// painting of 511 bins.
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Histograms/ImageHistogramHelper.h"
#include "Support/Frames/Frames.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

// Times ImageHistogramHelper on two 24-megapixel photos, and its painting of a finished histogram.
// The photos are made when a case first asks for them and kept for the later ones, one slot for
// SDR and one for HDR. Histogram counts a fresh pyramid over the same frame in each round, with
// the clock stopped while its levels are built. Draw needs no photo: it fills the bins by a
// formula and paints them into an image in memory.
const ImagePyramidPtr& Photo(bool isHdr) {
    static ImagePyramidPtr photos[2];
    ImagePyramidPtr& photo = photos[isHdr];
    if (!photo) {
        if (isHdr) {
            // Linear light up to four times SDR white.
            photo = Testing::MakeImage({6000, 4000},
                                       [](int x, int y) {
                                           Testing::Samples samples = Testing::Speckles(x, y);
                                           // Squared and times four: a sample of 0.5 becomes 1,
                                           // and a sample of 1 becomes 4.
                                           for (int i = 0; i < 3; ++i)
                                               samples[i] *= 4 * samples[i];
                                           samples[3] = 1;
                                           return samples;
                                       },
                                       {.Format = PixelFormat::RgbaFloat});
        } else {
            photo = Testing::MakeImage({6000, 4000}, Testing::Speckles);
        }
        photo->Build();
    }
    return photo;
}

void Histogram(benchmark::State& state, bool isHdr, SdrImageHistogramColorSpace space) {
    const ImagePyramidPtr& photo = Photo(isHdr);
    // The profile has to match how Photo made the pixels: scRGB for the linear floats, sRGB for
    // the others.
    const HistogramRequest request{
        .Space = space, .InputProfile = isHdr ? ColorProfile::ScRgb() : ColorProfile::Srgb(), .IncludeHdrPart = true};
    for ([[maybe_unused]] auto iteration : state) {
        // A pyramid measures its peak once, so each round counts a new one, whose levels are ready.
        state.PauseTiming();
        const auto fresh = std::make_shared<const ImagePyramid>(photo->Frame());
        fresh->Build();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ImageHistogramHelper::ComputeHistogram(*fresh, request));
    }
}

void Draw(benchmark::State& state) {
    ComputeHistogramResult result{std::vector<float>(511), 256, 4.0F};
    // Uneven but repeatable heights from 0 to 0.01: bins 0 to 3 get 0, 0.0041, 0.0082 and 0.0022.
    for (std::size_t i = 0; i < result.Histogram.size(); ++i)
        result.Histogram[i] = float((i * 7919) % 101) / 10000;
    QImage image(300, 120, QImage::Format_ARGB32_Premultiplied);
    for ([[maybe_unused]] auto iteration : state) {
        // Without this each round would blend over the last one's picture. The painter is made
        // inside the round so that it has ended before the next fill.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ImageHistogramHelper::DrawHistogram(painter, &result, state.range(0) != 0, QRectF(0, 0, 300, 120), Qt::white);
    }
}

// Rounds are counted by wall time, and the CPU column takes in every thread of the process, not
// just the one that waits.
void Timed(benchmark::internal::Benchmark* run) {
    run->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

BENCHMARK_CAPTURE(Histogram, Photo, false, SdrImageHistogramColorSpace::Image)->Apply(Timed);
BENCHMARK_CAPTURE(Histogram, PhotoInLinearLight, false, SdrImageHistogramColorSpace::LinearGamma)->Apply(Timed);
BENCHMARK_CAPTURE(Histogram, Hdr, true, SdrImageHistogramColorSpace::Image)->Apply(Timed);
BENCHMARK_CAPTURE(Histogram, HdrInSrgbGamma, true, SdrImageHistogramColorSpace::SrgbGamma)->Apply(Timed);
BENCHMARK(Draw)->Apply(Timed)->Arg(0)->Arg(1);

} // namespace
} // namespace Vistaloom
