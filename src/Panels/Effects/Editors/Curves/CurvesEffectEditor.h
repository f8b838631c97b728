// The curves editor: the channel to shape, its curve over the picture's histogram between the input and output
// gradients, the chosen point's coordinates, and the options of the effect. Interface thread.
#pragma once

#include "Panels/Effects/Editors/EffectFormEditor.h"
#include "Panels/Effects/ViewModels/Kinds/CurvesEffectViewModel.h"

namespace Vistaloom {

class CurveArea;
class EditorHistogram;
class IconButton;
class Label;

class CurvesEffectEditor : public EffectFormEditor {
    Q_OBJECT

public:
    using Kind = CurvesEffectData;

    explicit CurvesEffectEditor(QWidget* parent = nullptr);

    CurvesEffectViewModel& Model() const { return static_cast<CurvesEffectViewModel&>(ViewModel()); }
    CurveArea* Area() const { return area; }
    IconButton* RemovePointButton() const { return removePoint; }
    Label* CoordinatesText() const { return coordinates; }
    EditorHistogram& Histogram() const { return *histogram; }

    void DisposeComponent() override;

protected:
    void HandleRootViewModelChanged() override;
    void OnViewModelWritten() override;

private:
    QWidget* MakeCurveBox();

    CurveArea* area;
    EditorHistogram* histogram;
    IconButton* removePoint;
    Label* coordinates;
    CustomEffectColorSpaceGamma writtenGamma = CustomEffectColorSpaceGamma::Default;
};

} // namespace Vistaloom
