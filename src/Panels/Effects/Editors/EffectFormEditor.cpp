/*
 * Carries values both ways between the effect data and the view model under the form. Loading
 * copies the effect into the view model, and EffectUpdated brings edits back through
 * HandleViewModelEffectUpdated.
 */
#include "Panels/Effects/Editors/EffectFormEditor.h"

#include "Panels/Effects/EditorBase/EffectEyeDropperManager.h"

#include <QVBoxLayout>

namespace Vistaloom {

EffectFormEditor::EffectFormEditor(std::unique_ptr<EffectViewModelBase> model, const RowTable& rows, QWidget* parent)
    : StandardEffectComponentBase(parent), viewModel(std::move(model)), form(new EffectEditorForm(*viewModel)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    connect(viewModel.get(), &EffectViewModelBase::EffectUpdated, this,
            &EffectFormEditor::HandleViewModelEffectUpdated);
    if (rows) {
        // The rows come first, because EnableEyeDroppers searches them for colour pickers and does
        // nothing when it finds none.
        rows(*form, *viewModel);
        EnableEyeDroppers();
    }
}

EffectFormEditor::~EffectFormEditor() = default;

void EffectFormEditor::EnableEyeDroppers() {
    const auto& rows = form->Rows();
    if (std::ranges::none_of(rows, [](const auto& row) { return row.ColorPicker != nullptr; }))
        return;
    form->SetEyeDropperProvider(EnableEyeDropperManager(this).EyeDropperProvider());
}

void EffectFormEditor::HandleRootViewModelChanged() {
    StandardEffectComponentBase::HandleRootViewModelChanged();
    viewModel->SetRootViewModel(RootViewModel());
}

void EffectFormEditor::LoadFromEffectDataInternal() {
    if (EffectData())
        viewModel->LoadFromEffect(*EffectData());
}

void EffectFormEditor::HandleViewModelEffectUpdated(bool assetsChanged) {
    // Signals raised during a load or an update stop here, so a half-loaded view model is not
    // written over the effect.
    if (!EffectData() || IsUpdatingEffect() || IsLoadingEffect())
        return;
    viewModel->UpdateEffect(*EffectData());
    OnViewModelWritten();
    OnEffectUpdated(assetsChanged);
}

void EffectFormEditor::DisposeComponent() {
    // What is being typed counts, as it would had the box been left.
    form->CommitText();
    StandardEffectComponentBase::DisposeComponent();
}

} // namespace Vistaloom
