// The levels editor: the channel to adjust, the picture's histogram of it, its input and output handles, and the
// options of the whole effect. Interface thread.
#pragma once

#include "Panels/Effects/Editors/EffectFormEditor.h"
#include "Panels/Effects/ViewModels/Kinds/LevelsEffectViewModel.h"

namespace Vistaloom {

class EditorHistogram;
class LevelsChannelPanel;

class LevelsEffectEditor : public EffectFormEditor {
    Q_OBJECT

public:
    using Kind = LevelsEffectData;

    explicit LevelsEffectEditor(QWidget* parent = nullptr);

    LevelsEffectViewModel& Model() const { return static_cast<LevelsEffectViewModel&>(ViewModel()); }
    LevelsChannelPanel* ChannelPanel() const { return channelPanel; }
    EditorHistogram& Histogram() const { return *histogram; }

    void DisposeComponent() override;

protected:
    void HandleRootViewModelChanged() override;
    void OnViewModelWritten() override;

private:
    LevelsChannelPanel* channelPanel;
    EditorHistogram* histogram;
    CustomEffectColorSpaceGamma writtenGamma = CustomEffectColorSpaceGamma::Default;
};

} // namespace Vistaloom
