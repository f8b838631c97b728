// A request for a thumbnail, which the load fills in. Requests are told apart by identity, and a list may derive its
// own. Interface thread.
#pragma once

#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "Settings/Model/ThumbnailViewSettings.h"
#include "Storage/FileLoadOptions.h"

#include <QImage>

namespace Vistaloom {

class AnimatedThumbnail;

/// Which of the two kinds of thumbnail an item is trying. Its list keeps this from one request to the next.
struct ThumbnailLoadingState {
    bool UseSystemThumbnailAsPrimaryType = false;
    bool ShouldUseFallbackThumbnailType = false;
    bool WasLoadingThumbnailStoppedTryingToSwitchType = false;
    int NumThumbnailLoadTries = 0;

    bool ComputedUseSystemThumbnail() const {
        return UseSystemThumbnailAsPrimaryType != ShouldUseFallbackThumbnailType;
    }
};

struct LoadThumbnailData {
    /// In physical pixels. A side that is left out follows the picture's proportions.
    std::optional<int> Width;
    std::optional<int> Height;
    ThumbnailInterpolationMode InterpolationMode = ThumbnailInterpolationMode::Fant;
    CustomThumbnailType ThumbnailType = CustomThumbnailType::AppGenerated;
    /// Puts quality before speed: the file is decoded at twice the size that is wanted.
    bool DoNotTranscodeToSaveSpace = false;
    bool EnableHighPrecision = false;
    bool UseRawPreviews = false;

    /// Null stands for sRGB in both.
    ColorProfilePtr OutputColorProfile;
    ColorProfilePtr InputImageFallbackColorProfile;
    bool InputImageUseEmbeddedProfile = true;

    std::uint32_t FrameIndex = 0;
    /// The whole canvas of an animation as it looks at that frame, rather than the frame's own rectangle.
    bool ReturnComposedFrame = false;
    /// Whether the size is meant for the frame's own rectangle or for the canvas.
    bool DimensionsApplyToFrame = true;
    /// Asks for `Animation`.
    bool PreserveAnimatedBitmaps = false;

    /// The frame of a video; the system's thumbnail picks its own.
    std::optional<TimeSpan> MediaPlaybackPosition;
    bool IsMediaPlaybackPositionFromEnd = false;

    std::optional<TimeSpan> SystemThumbnailTimeout;
    std::shared_ptr<ThumbnailLoadingState> LoadingState;
    /// Lets a list tell its own requests from those of others.
    FileLoadOwnerKey OwnerKey = nullptr;

    /// The result, which is null after a failure. It is never larger than the picture.
    QImage ImageSource;
    /// Set beside it for an animated GIF.
    std::shared_ptr<AnimatedThumbnail> Animation;

    QSize LoadedDimensions() const { return ImageSource.size(); }
};

} // namespace Vistaloom
