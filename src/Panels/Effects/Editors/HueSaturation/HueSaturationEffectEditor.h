// The hue/saturation editor: the band of hues to change, its hue, saturation and lightness amounts, and for a band
// other than all colours the range of hues it covers. Interface thread.
#pragma once

#include "Panels/Effects/Editors/EffectFormEditor.h"
#include "Panels/Effects/ViewModels/Kinds/HueSaturationEffectViewModel.h"

namespace Vistaloom {

class HueRangeControl;

class HueSaturationEffectEditor : public EffectFormEditor {
    Q_OBJECT

public:
    using Kind = HueSaturationEffectData;

    explicit HueSaturationEffectEditor(QWidget* parent = nullptr);

    HueSaturationEffectViewModel& Model() const { return static_cast<HueSaturationEffectViewModel&>(ViewModel()); }
    HueRangeControl* RangeControl() const { return rangeControl; }

    void DisposeComponent() override;

private:
    HueRangeControl* rangeControl;
};

} // namespace Vistaloom
