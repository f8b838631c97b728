// The background editor's colour.
#pragma once

#include "Imaging/Effects/BuiltIn/AddBackgroundColorEffectData.h"
#include "Panels/Effects/ViewModels/Rows/ColorRow.h"

namespace Vistaloom {

// The row is bound to the effect's "Color" parameter by name; the class has no state of its own to
// load.
class AddBackgroundColorEffectViewModel final : public EffectViewModelOf<AddBackgroundColorEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    ColorRow Color{*this, "Color"};
};

} // namespace Vistaloom
