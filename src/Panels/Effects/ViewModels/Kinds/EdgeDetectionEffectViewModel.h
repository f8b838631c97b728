// The edge detection editor: the operator, its strength in percent, a blur before it, and whether edges overlay the
// picture.
#pragma once

#include "Imaging/Effects/BuiltIn/EdgeDetectionEffectData.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class EdgeDetectionEffectViewModel final : public EffectViewModelOf<EdgeDetectionEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    ChoiceRow<CustomEdgeDetectionEffectMode> Mode{
        *this,
        "Mode",
        {{CustomEdgeDetectionEffectMode::Sobel, "Sobel"}, {CustomEdgeDetectionEffectMode::Prewitt, "Prewitt"}}};
    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::Percent()}};
    NumberRow BlurRadius{*this, {.Parameter = "BlurRadius"}};
    SwitchRow OverlayEdges{*this, "OverlayEdges"};
};

} // namespace Vistaloom
