// The morphology editor: erode or dilate, over an area whose sides are shown as whole pixels.
#pragma once

#include "Imaging/Effects/BuiltIn/MorphologyEffectData.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"

namespace Vistaloom {

class MorphologyEffectViewModel final : public EffectViewModelOf<MorphologyEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    ChoiceRow<CustomMorphologyEffectMode> Mode{
        *this, "Mode", {{CustomMorphologyEffectMode::Erode, "Erode"}, {CustomMorphologyEffectMode::Dilate, "Dilate"}}};
    NumberRow Width{*this, {.Parameter = "Width", .Pattern = u"0", .SliderPattern = u"0"}};
    NumberRow Height{*this, {.Parameter = "Height", .Pattern = u"0", .SliderPattern = u"0"}};

    /// The two options of the editor.
    bool ModeErode() const { return Mode.EffectiveValue() == CustomMorphologyEffectMode::Erode; }
    void SetModeErode(bool value) {
        Mode.Choose(value ? CustomMorphologyEffectMode::Erode : CustomMorphologyEffectMode::Dilate);
    }
    bool ModeDilate() const { return !ModeErode(); }
    void SetModeDilate(bool value) { SetModeErode(!value); }
};

} // namespace Vistaloom
