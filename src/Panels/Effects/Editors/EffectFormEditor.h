// The editor of an effect kind: its view model and the form that shows it, filled by the kind's row table. Kinds with
// controls of their own (levels, curves, hue/saturation, files) add them to the same form. Each edit is written into
// the effect and reported once; a load reports nothing. Interface thread.
#pragma once

#include "Panels/Effects/EditorBase/StandardEffectComponentBase.h"
#include "Panels/Effects/Editors/EffectEditorForm.h"

#include <memory>

namespace Vistaloom {

class EffectFormEditor : public StandardEffectComponentBase {
    Q_OBJECT

public:
    using RowTable = std::function<void(EffectEditorForm&, EffectViewModelBase&)>;

    EffectFormEditor(std::unique_ptr<EffectViewModelBase> viewModel, const RowTable& rows = {},
                     QWidget* parent = nullptr);
    ~EffectFormEditor() override;

    EffectViewModelBase& ViewModel() const { return *viewModel; }
    EffectEditorForm& Form() const { return *form; }

    void DisposeComponent() override;

protected:
    void HandleRootViewModelChanged() override;
    void LoadFromEffectDataInternal() override;
    /// After the view model has been written into the effect and before the edit is reported.
    virtual void OnViewModelWritten() {}
    /// For the form's colour pickers and any eye dropper of the kind's own controls; call once the form is full.
    void EnableEyeDroppers();

private:
    void HandleViewModelEffectUpdated(bool assetsChanged);

    std::unique_ptr<EffectViewModelBase> viewModel;
    EffectEditorForm* form;
};

/// The editor of a kind made of its view model's rows alone.
template <class ViewModel>
std::unique_ptr<EffectFormEditor> MakeFormEditor(void (*rows)(EffectEditorForm&, ViewModel&)) {
    return std::make_unique<EffectFormEditor>(std::make_unique<ViewModel>(),
                                              [rows](EffectEditorForm& form, EffectViewModelBase& viewModel) {
                                                  rows(form, static_cast<ViewModel&>(viewModel));
                                              });
}

} // namespace Vistaloom
