// What a caller wants of a decode, and what a file says about itself as a whole.
#pragma once

#include "Imaging/Codecs/ImageContainerFormat.h"

#include <QSize>

#include <cstdint>
#include <optional>

namespace Vistaloom {

enum class LoadPreviewOption { Never = 0, IfAvailable = 1, Only = 2 };

struct DecodeOptions {
    std::uint32_t FrameIndex = 0;
    /// Whether a frame that is missing or fails gives the first one in place of an error.
    bool FallBackToFirstFrame = false;
    /// The whole canvas of a GIF as it looks at that frame, or else the frame's own rectangle alone.
    bool ComposeFrames = true;

    /// The upright size at which the picture will be shown; a side of 0 is free, and 0 x 0 asks for every pixel.
    /// A format that can decode at a reduced scale then takes the smallest that is not below this. Nothing is
    /// resampled.
    QSize WantedSize{0, 0};
    /// Whether the picture is to cover `WantedSize` or to fit within it.
    bool FitWithinWantedSize = false;

    /// Only camera raw files have previews. With `Never`, one still stands in for sensor data that cannot be decoded.
    LoadPreviewOption Preview = LoadPreviewOption::Never;
    /// Lets an embedded preview or thumbnail stand in when it is at least `WantedSize`.
    bool UsePreviewIfLargeEnough = false;

    /// When false, 16-bit samples are reduced to 8. High-dynamic-range pixels keep their depth regardless.
    bool AllowHighPrecision = true;
    /// When false, the frame comes back untagged.
    bool LoadColorProfile = true;
    /// Whether nothing else is decoded beside this one, as for the export's preview: a request of less than a
    /// megapixel may then take every core, as a larger one does, where it otherwise keeps to one.
    bool IsDecodedAlone = false;

    /// The least scale, above 0 and at most 1, that serves `WantedSize` for a picture of this upright size.
    double WantedScale(QSize fullSize) const;
    /// The picture's size at that scale.
    QSize WantedPixels(QSize fullSize) const;
    bool IsServedBy(QSize pixels, QSize fullSize) const;
};

struct ImageAnimationInfo {
    bool IsLoopCountPresent = false;
    /// How often the animation plays in all; 0 is for ever.
    std::uint32_t LoopCount = 0;
};

struct ImageInfo {
    CustomImageContainerFormat ContainerFormat = CustomImageContainerFormat::Unknown;
    /// Upright: the canvas of an animation, otherwise the first frame.
    QSize Size;
    std::uint32_t FrameCount = 1;
    /// Set for an animation, which has more than one frame; not for pages, icons and textures.
    std::optional<ImageAnimationInfo> AnimationInfo;
};

} // namespace Vistaloom
