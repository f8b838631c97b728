// How a medium is to be shown. A plain value: with its effects held as a snapshot, a copy is safe on any thread.
#pragma once

#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "MediaLayout/MediaLayoutProperties.h"
#include "MediaSources/CustomMediaLoadResult.h"

namespace Vistaloom {

struct MainImageState : ImageCanvasProcessingOptions {
    std::optional<CustomMediaSourceLoadInfo> LoadInfo;
    /// Without one nothing is drawn.
    std::optional<MediaLayoutProperties> LayoutProperties;
    double ImagePixelsPerViewPixel = 1;
    double RawPixelsPerViewPixel = 1;

    bool operator==(const MainImageState&) const = default;
};

} // namespace Vistaloom
