// The editor of the conversion between sRGB and linear scRGB.
#pragma once

#include "Imaging/Effects/BuiltIn/SrgbToScRgbEffectData.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class SrgbToScRgbEffectViewModel final : public EffectViewModelOf<SrgbToScRgbEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    SwitchRow Invert{*this, "Invert"};

    /// The two options of the editor, which are the switch and its opposite.
    bool ConvertFromLinear() const { return Invert.Value(); }
    void SetConvertFromLinear(bool value) { Invert.SetValue(value); }
    bool ConvertToLinear() const { return !Invert.Value(); }
    void SetConvertToLinear(bool value) { Invert.SetValue(!value); }
};

} // namespace Vistaloom
