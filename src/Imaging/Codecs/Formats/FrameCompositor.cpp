/*
 * Builds the picture an animation shows at a given frame by replaying the frames before it on one
 * canvas. Compose is the way in: StartNear picks where the replay starts, Advance applies what
 * each passed frame leaves behind, and the wanted frame is drawn on a copy. Between calls `canvas`
 * is the state just before frame `next`, and `nextPixels`, unless empty, is that frame decoded, so
 * the three must change together.
 */
#include "Imaging/Codecs/Formats/FrameCompositor.h"

#include "Imaging/Core/MediaLoadError.h"

#include <cstring>

namespace Vistaloom {
namespace {

using enum AnimationFrame::Disposal;

constexpr std::size_t checkpointBytes = 32 << 20;
constexpr std::size_t mostCheckpoints = 16;

/// Playing holds five copies of the canvas, and neither it nor a frame need cost the file more than a few bytes.
void CheckPlayable(QSize size) {
    // 8192 by 8192 just passes, at 256 MiB for one canvas.
    constexpr std::int64_t mostPixels = 1 << 26;
    if (std::int64_t{size.width()} * size.height() > mostPixels)
        throw MediaLoadError::TooLarge();
}

/// Source-over, for straight alpha.
void BlendRow(const std::uint8_t* source, std::uint8_t* target, int width) {
    for (int x = 0; x < width; ++x, source += 4, target += 4) {
        const unsigned alpha = source[3];
        if (alpha == 0xFF) {
            std::memcpy(target, source, 4);
        } else if (alpha != 0) {
            // Both weights are scaled by 255, so the total is the new alpha times 255, and not 0
            // here. White at alpha 128 over opaque black gives 32640 + 32385 = 65025, hence colour
            // 128 and alpha 255.
            const unsigned over = alpha * 0xFF;
            const unsigned under = target[3] * (0xFF - alpha);
            const unsigned total = over + under;
            for (int channel = 0; channel < 3; ++channel)
                target[channel] =
                    static_cast<std::uint8_t>((source[channel] * over + target[channel] * under + total / 2) / total);
            target[3] = static_cast<std::uint8_t>((total + 0x7F) / 0xFF);
        }
    }
}

void Draw(const AnimationFrame& frame, const PixelBuffer& pixels, PixelBuffer& canvas) {
    const QRect area = QRect(frame.Area.topLeft(), pixels.Size()) & QRect({}, canvas.Size());
    for (int y = 0; y < area.height(); ++y) {
        std::uint8_t* target = canvas.Row(area.top() + y) + 4 * area.left();
        if (frame.Blends)
            BlendRow(pixels.Row(y), target, area.width());
        else
            std::memcpy(target, pixels.Row(y), std::size_t{4} * area.width());
    }
}

void ClearArea(QRect area, PixelBuffer& canvas) {
    area &= QRect({}, canvas.Size());
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memset(canvas.Row(y) + 4 * area.left(), 0, std::size_t{4} * area.width());
}

} // namespace

FrameCompositor::FrameCompositor(QSize canvasSize, std::vector<AnimationFrame> frames, FrameReader readFrame)
    : canvasSize(canvasSize), frames(std::move(frames)), readFrame(std::move(readFrame)) {}

// A frame that restores what came before cannot start a replay even if it covers everything, as
// the next frame needs the canvas beneath it.
bool FrameCompositor::HidesWhatCameBefore(std::uint32_t index) const {
    const QRect whole({}, canvasSize);
    const AnimationFrame& frame = frames[index];
    return index == 0 || (frames[index - 1].Afterwards == Clear && frames[index - 1].Area.contains(whole)) ||
           (!frame.Blends && frame.Afterwards != RestorePrevious && frame.Area.contains(whole));
}

void FrameCompositor::StartNear(std::uint32_t index) {
    // Walks back to the current canvas, a checkpoint or a frame that needs nothing before it;
    // frame 0 is such a one, so the walk ends there at the latest. If index equals next, the
    // decoded pixels are kept too.
    for (std::uint32_t start = index; canvas.IsEmpty() || start != next; --start) {
        if (const auto kept = checkpoints.find(start); kept != checkpoints.end())
            canvas = kept->second.Clone();
        else if (HidesWhatCameBefore(start))
            canvas = PixelBuffer(canvasSize, PixelFormat::Bgra8, AlphaMode::Straight);
        else
            continue;
        next = start;
        nextPixels = {};
        return;
    }
}

PixelBuffer FrameCompositor::ReadPlayable(std::uint32_t index, const CancellationToken& cancellation) const {
    CheckPlayable(frames[index].Area.size());
    return readFrame(index, cancellation);
}

// A RestorePrevious frame needs no undoing, since it was drawn only on the copy that Compose
// returns. So only Keep frames have to be decoded on the way.
void FrameCompositor::Advance() {
    const PixelBuffer pixels = std::exchange(nextPixels, {});
    const AnimationFrame& frame = frames[next++];
    if (frame.Afterwards == Keep)
        Draw(frame, pixels, canvas);
    else if (frame.Afterwards == Clear)
        ClearArea(frame.Area, canvas);
}

PixelBuffer FrameCompositor::Compose(std::uint32_t index, const CancellationToken& cancellation) {
    if (frames.size() == 1 && frames[0].Area == QRect({}, canvasSize))
        return readFrame(0, cancellation);

    CheckPlayable(canvasSize);
    StartNear(index);
    // With canvases of 4 MiB and 100 frames, 32 / 4 = 8 checkpoints fit, so the spacing is 100 / 9
    // + 1 = 12 and 12, 24 and so on to 96 are kept. A canvas over 32 MiB gives a spacing larger
    // than the frame count, and none are kept.
    const std::size_t spacing =
        frames.size() / (std::min(checkpointBytes / canvas.ByteCount(), mostCheckpoints) + 1) + 1;
    while (next < index) {
        cancellation.ThrowIfCancellationRequested();
        try {
            if (frames[next].Afterwards == Keep && nextPixels.IsEmpty())
                nextPixels = ReadPlayable(next, cancellation);
        } catch (const MediaLoadError&) {
            // The later frames are still worth seeing.
        }
        Advance();
        if (next % spacing == 0 && !checkpoints.contains(next))
            checkpoints.emplace(next, canvas.Clone());
    }

    if (nextPixels.IsEmpty())
        nextPixels = ReadPlayable(index, cancellation);
    PixelBuffer shown = canvas.Clone();
    Draw(frames[index], nextPixels, shown);
    return shown;
}

} // namespace Vistaloom
