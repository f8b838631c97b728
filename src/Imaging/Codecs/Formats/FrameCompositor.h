// Lays the frames of a GIF or WebP animation over each other. It keeps one canvas, so playing costs one frame's decode
// for each frame, and memory does not depend on their number. One thread at a time.
#pragma once

#include "Imaging/Core/PixelBuffer.h"
#include "Platform/Cancellation.h"

#include <QRect>

#include <chrono>
#include <map>
#include <vector>

namespace Vistaloom {

struct AnimationFrame {
    /// What becomes of the frame's area before the next frame is drawn.
    enum class Disposal : std::uint8_t { Keep, Clear, RestorePrevious };

    QRect Area;
    std::chrono::milliseconds Delay{0};
    Disposal Afterwards = Disposal::Keep;
    /// Whether the canvas shows through its transparent pixels, or is replaced by them.
    bool Blends = true;

    /// As in browsers, a delay too short to have been meant is a tenth of a second.
    std::chrono::milliseconds Duration() const { return Delay.count() <= 10 ? std::chrono::milliseconds(100) : Delay; }
};

class FrameCompositor {
public:
    /// Gives the `Bgra8` pixels of one frame, of its area's size.
    using FrameReader = std::function<PixelBuffer(std::uint32_t index, const CancellationToken&)>;

    FrameCompositor(QSize canvasSize, std::vector<AnimationFrame> frames, FrameReader readFrame);

    QSize CanvasSize() const { return canvasSize; }
    const std::vector<AnimationFrame>& Frames() const { return frames; }

    /// The canvas as it looks while the frame is shown. An earlier frame that cannot be decoded is left out.
    PixelBuffer Compose(std::uint32_t index, const CancellationToken& cancellation);

private:
    void StartNear(std::uint32_t index);
    bool HidesWhatCameBefore(std::uint32_t index) const;
    PixelBuffer ReadPlayable(std::uint32_t index, const CancellationToken& cancellation) const;
    void Advance();

    QSize canvasSize;
    std::vector<AnimationFrame> frames;
    FrameReader readFrame;

    PixelBuffer canvas; ///< As it is just before frame `next` is drawn.
    std::uint32_t next = 0;
    PixelBuffer nextPixels; ///< Kept, since a pause or a change of pace asks for the same frame again.
    /// A few canvases kept while seeking, so that stepping backwards does not start over each time.
    std::map<std::uint32_t, PixelBuffer> checkpoints;
};

} // namespace Vistaloom
