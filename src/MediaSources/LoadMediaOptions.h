// How one medium is to be loaded. Colour profiles are applied when a frame is rendered, so no choice about them calls
// for a new load.
#pragma once

#include "Imaging/Codecs/DecodeOptions.h"
#include "Platform/TimeSpan.h"

namespace Vistaloom {

enum class LoadMediaSourceType { BitmapImage, CanvasBitmap };

struct LoadMediaOptions {
    LoadMediaSourceType SourceType = LoadMediaSourceType::BitmapImage;

    /// The physical pixels that the image will first cover, for either type of source; one side is enough. A format
    /// that can be decoded at a reduced scale then is, until `CustomImageSource::EnsureDetail` asks for more.
    std::optional<int> DecodePixelWidth;
    std::optional<int> DecodePixelHeight;

    bool LoadColorProfile = true;
    bool AllowHighPrecisionPixelFormat = true;

    LoadPreviewOption PreviewOption = LoadPreviewOption::Never;
    /// Takes previews from the desktop's thumbnails rather than from the file.
    bool UseSystemForPreviews = false;
    /// Shows the desktop's thumbnail of a file that could not be decoded.
    bool ShouldUseSystemFallbackMediaType = false;
    std::optional<TimeSpan> SystemPreviewTimeout;
    std::optional<TimeSpan> SystemFallbackTimeout;

    /// Loads the textures and profiles of the file's remembered effects together with the image.
    bool LoadEffectAssets = false;
    bool NeverApplyAssetColorProfiles = false;
};

} // namespace Vistaloom
