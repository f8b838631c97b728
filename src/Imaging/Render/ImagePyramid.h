// A frame together with copies of it at half, a quarter... of its size, so that drawing it small costs what the
// output costs and not what the image does. Usable from any number of threads at once.
//
// Making a pyramid costs nothing: a level is built when it is first needed, which suits the frames of an animation.
// Whoever decodes a still image calls Build, so that preloading pays for the levels and not the first paint.
#pragma once

#include "Imaging/Color/ColorOptions.h"
#include "Imaging/Core/ImageFrame.h"
#include "Platform/Cancellation.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace Vistaloom {

class ImagePyramid {
public:
    /// The frame must have pixels. They may be fewer than its full size says; it is drawn at that size all the same.
    explicit ImagePyramid(ImageFramePtr frame);

    const ImageFramePtr& Frame() const { return frame; }
    QSize FullSize() const { return frame->FullSize; }

    /// Builds every level. Throws when cancelled, and the pyramid stays usable.
    void Build(const CancellationToken& cancellation = {}) const;

    int LevelCount() const { return static_cast<int>(levels.size()); }
    QSize LevelSize(int level) const { return levels[level].Size; }
    /// The smallest level that has at least this many pixels each way; level 0 when none has.
    int LevelCovering(double width, double height) const;
    /// Level 0 is the frame's own pixels, and the others have the same format.
    const PixelBuffer& Level(int level, const CancellationToken& cancellation = {}) const;

    /// The largest finite colour sample, with 1 for an integer format's maximum. Measured once.
    float PeakSample(HdrToneMappingPrecision precision, const CancellationToken& cancellation = {}) const;

    /// The memory of the frame and of all the levels, built or not.
    std::size_t ByteCount() const;

private:
    struct Entry {
        QSize Size;
        PixelBuffer Pixels;
    };

    ImageFramePtr frame;
    mutable std::vector<Entry> levels;
    mutable std::atomic<int> builtCount = 1;
    mutable std::mutex building;
    mutable std::atomic<float> approximatePeak = -1, precisePeak = -1;
};

/// A smaller copy of the same format, made as the levels of a pyramid are.
PixelBuffer Reduce(const PixelBuffer& source, QSize size, const CancellationToken& cancellation);

using ImagePyramidPtr = std::shared_ptr<const ImagePyramid>;

} // namespace Vistaloom
