/*
 * Keeps a frame together with successive halvings of it, where one level is filtered down from the
 * one before it. The constructor only works out sizes; Level builds missing pixels under a lock,
 * upwards from the last finished level, and Build and PeakSample go through it. The atomic
 * builtCount tells readers which levels are finished, so that they can take those without the
 * lock.
 */
#include "Imaging/Render/ImagePyramid.h"

#include "Imaging/Render/ParallelFor.h"
#include "Imaging/Render/PixelKernels.h"
#include "Imaging/Render/Resampler.h"

#include <algorithm>

namespace Vistaloom {
namespace {

constexpr int smallestSide = 8;
constexpr int approximatePeakSide = 512;
constexpr QSize blockSize{192, 256};

float FindPeak(const PixelBuffer& pixels, const CancellationToken& cancellation) {
    const auto blocks = SplitIntoBlocks(QRect({0, 0}, pixels.Size()), blockSize);
    std::vector<float> peaks(blocks.size());
    ParallelFor(blocks.size(), cancellation, [&](std::size_t i) {
        float peak = 0;
        Resample(ViewOf(pixels), Sampling::Between(pixels.Size(), pixels.Size(), ResamplingFilter::Nearest), blocks[i],
                 [&](int, float* pixel) {
                     // The colours are premultiplied, so dividing by alpha brings back the real
                     // one: 0.5 at alpha 0.25 counts as 2. Fully transparent pixels are skipped,
                     // as they would divide by zero.
                     for (int x = 0; x < blocks[i].width(); ++x, pixel += 4)
                         if (pixel[3] > 0)
                             peak = std::max(peak, std::max({pixel[0], pixel[1], pixel[2]}) / pixel[3]);
                 });
        peaks[i] = peak;
    });
    return std::ranges::max(peaks);
}

} // namespace

/// With a real low-pass filter: averaging 2 × 2 pixels would turn fine patterns into moiré for good.
PixelBuffer Reduce(const PixelBuffer& source, QSize size, const CancellationToken& cancellation) {
    PixelBuffer reduced(size, source.Format(), source.Alpha());
    const auto sampling =
        Sampling::Between(source.Size(), size, FilterForFormat(ResamplingFilter::AreaLanczos, source.Format()));
    const auto blocks = SplitIntoBlocks(QRect({0, 0}, size), blockSize);
    ParallelFor(blocks.size(), cancellation,
                [&](std::size_t i) { Resample(ViewOf(source), sampling, ViewOf(reduced).Part(blocks[i])); });
    return reduced;
}

ImagePyramid::ImagePyramid(ImageFramePtr frame) : frame(std::move(frame)) {
    QSize size = this->frame->Pixels.Size();
    levels.push_back({size});
    while (std::max(size.width(), size.height()) > smallestSide) {
        // Rounding up keeps a side from reaching 0: 100 × 3 goes to 50 × 2, 25 × 1, 13 × 1 and 7 ×
        // 1.
        size = {(size.width() + 1) / 2, (size.height() + 1) / 2};
        levels.push_back({size});
    }
}

void ImagePyramid::Build(const CancellationToken& cancellation) const {
    Level(LevelCount() - 1, cancellation);
}

int ImagePyramid::LevelCovering(double width, double height) const {
    int level = 0;
    while (level + 1 < LevelCount() && LevelSize(level + 1).width() >= width && LevelSize(level + 1).height() >= height)
        ++level;
    return level;
}

const PixelBuffer& ImagePyramid::Level(int level, const CancellationToken& cancellation) const {
    if (level >= builtCount) {
        const std::scoped_lock lock(building);
        // The count is read again under the lock, so a thread that waited does not build twice. It
        // rises only after the pixels are stored, so a failed Reduce leaves it right. The inner
        // Level call asks for a finished level and does not lock again, which would deadlock.
        for (int next = builtCount; next <= level; next = ++builtCount)
            levels[next].Pixels = Reduce(Level(next - 1), LevelSize(next), cancellation);
    }
    return level == 0 ? frame->Pixels : levels[level].Pixels;
}

float ImagePyramid::PeakSample(HdrToneMappingPrecision precision, const CancellationToken& cancellation) const {
    const bool isPrecise = precision == HdrToneMappingPrecision::Precise;
    std::atomic<float>& peak = isPrecise ? precisePeak : approximatePeak;
    // Negative means not measured yet, as FindPeak returns at least 0. Two threads may both
    // measure, and then store the same value.
    if (peak < 0) {
        // A 4000 × 2000 frame gives 512 × 256 here, which the 1000 × 500 level covers.
        const QSize small = LevelSize(0).scaled(approximatePeakSide, approximatePeakSide, Qt::KeepAspectRatio);
        peak =
            FindPeak(Level(isPrecise ? 0 : LevelCovering(small.width(), small.height()), cancellation), cancellation);
    }
    return peak;
}

std::size_t ImagePyramid::ByteCount() const {
    std::size_t pixels = 0;
    for (const Entry& level : levels)
        pixels += std::size_t(level.Size.width()) * level.Size.height();
    return pixels * BytesPerPixel(frame->Pixels.Format());
}

} // namespace Vistaloom
