// The view state that a window remembers for a file while it lists it. In memory only.
#pragma once

#include "MediaLayout/CustomFlipRotation.h"
#include "MediaLayout/LayoutOptions.h"
#include "Platform/TimeSpan.h"

#include <memory>

namespace Vistaloom {

struct CombinedExtraEffectData;
class EffectRelatedDataForFile;
class EffectsExtraState;

struct CustomFileSavedProperties {
    std::optional<Point> Translation;
    std::optional<double> Scale;
    std::optional<CustomFlipRotation> FlipRotation;
    std::optional<ImageZoomOption> ZoomOption;
    std::optional<Vistaloom::ImageAlignOption> ImageAlignOption;
    std::optional<double> VisibleAreaRatio;
    std::optional<Rect> VisibleAreaClip;
    std::optional<TimeSpan> MediaPlaybackPosition;
    /// The frame at which the next load of the image opens.
    std::optional<std::uint32_t> StoredCurrentFrameIndex;

    std::shared_ptr<Vistaloom::CombinedExtraEffectData> CombinedExtraEffectData;
    bool HasSetCombinedExtraEffectData = false;
    std::shared_ptr<EffectRelatedDataForFile> EffectRelatedData;
    std::shared_ptr<Vistaloom::EffectsExtraState> EffectsExtraState;
};

} // namespace Vistaloom
