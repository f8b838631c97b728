// One decoded picture: a still image, a page or a frame of an animation.
// Immutable once it leaves the decoder, and shared between threads as
// `ImageFramePtr`.
#pragma once

#include "Imaging/Core/ColorDescription.h"
#include "Imaging/Core/CustomPixelFormatInfo.h"
#include "Imaging/Core/PixelBuffer.h"
#include "Platform/TimeSpan.h"

#include <chrono>
#include <memory>

namespace Vistaloom {

struct ImageFrame {
    /// Upright, at the stored depth, in the file's own colours; opaque or with
    /// straight alpha, never premultiplied. Grey with alpha, and float grey,
    /// arrive as RGBA with equal channels, and may still carry a grey profile.
    PixelBuffer Pixels;

    /// The upright size of the picture itself, by which it is laid out. `Pixels`
    /// covers the same area, but is smaller when the frame was decoded at a
    /// reduced scale or is a preview.
    QSize FullSize;

    ColorDescription Color;
    CustomPixelFormatInfo OriginalPixelFormatInfo;
    std::uint32_t FrameIndex = 0;
    /// How long the frame of an animation is shown.
    std::chrono::milliseconds Duration{0};

    /// The pixels are a preview that the file embeds, not the image itself.
    bool IsPreview = false;

    /// The file stopped short, or broke off, before all of its pixels: those shown are only what it had.
    bool IsIncomplete = false;

    /// Of the still of a video that breaks off before the moment asked for: the time of the picture that stands in
    /// for it, the last that could be read.
    std::optional<TimeSpan> StandInVideoTime;

    bool IsReduced() const { return Pixels.Size() != FullSize; }

    /// Whether the profile is of the colour model that the file stores. True for
    /// an untagged frame.
    bool ColorProfileMatchesPixelFormat() const;
};

using ImageFramePtr = std::shared_ptr<const ImageFrame>;

} // namespace Vistaloom
