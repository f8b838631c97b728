// What particular overlays can be told as they show, through OverlayToggleOptions::OverlayOptions.
#pragma once

#include "Platform/Geometry.h"

#include <functional>
#include <memory>
#include <optional>

namespace Vistaloom {

class IEffectData;

enum class AdvancedSelectToolbar { SetViewportClip = 0, Rotate = 1 };

struct AdvancedSelectOverlayOptions {
    /// Called once as the overlay hides, with the area if the user completed the selection.
    std::function<void(std::optional<Rect>)> CloseCallback;
    /// The overlay only picks an area for the requester, and never rotates.
    bool TemporarySelectMode = false;
    std::optional<Rect> InitialSelectedArea;
    AdvancedSelectToolbar SelectedToolbar = AdvancedSelectToolbar::SetViewportClip;
    bool AllowRotate = false;
};

struct EffectMaskOverlayOptions {
    /// Called as the overlay hides, with whether the edited mask stays.
    std::function<void(bool)> CloseCallback;
    std::shared_ptr<IEffectData> EffectData;
    /// Lays the overlay's side menu out beside the image.
    bool DoNotOverlapImage = false;
};

} // namespace Vistaloom
