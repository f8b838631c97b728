#pragma once

#include "CoreDialogs/DialogBase.h"
#include "Platform/Geometry.h"
#include "Settings/Formats/ScreenUnits.h"

#include <optional>

namespace Vistaloom {

enum class ZoomToSizeScaleOption { Fit, Fill };

struct ZoomToSizeChosenOptions {
    std::optional<double> RawWidth;
    std::optional<double> RawHeight;
    ZoomToSizeScaleOption ScaleOption = ZoomToSizeScaleOption::Fit;
    CustomScreenUnits Units = CustomScreenUnits::PhysicalPixels;

    /// The physical pixels to each pixel of `area` that give it this size. Nothing without a usable side.
    std::optional<double> ScaleFor(Size area, const ScreenMetrics& metrics) const;
};

/// Asks how large the image should be on the screen. Interface thread.
class ZoomToSizeDialog : public DialogBase {
    Q_OBJECT

public:
    explicit ZoomToSizeDialog(IUIManager* uiManager);

    /// Nothing unless it was closed with OK.
    const std::optional<ZoomToSizeChosenOptions>& Result() const { return result; }

private:
    std::optional<ZoomToSizeChosenOptions> result;
};

} // namespace Vistaloom
