/*
 * Keeps what the card hands down and passes it on to the hooks of the derived editor and to the
 * eye-dropper manager, if there is one. Setters store a value before calling its hook, because the
 * base hooks read the member; an override that skips the base leaves the manager with the former
 * value. Loads come in through LoadFromEffectData and edits leave through OnEffectUpdated, and
 * each of them returns at once while either flag is set.
 */
#include "Panels/Effects/EditorBase/StandardEffectComponentBase.h"

#include "CoreComponents/ViewModels/UICoreViewModel.h"
#include "Panels/Effects/EditorBase/EffectEyeDropperManager.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/ViewModels/EffectComponentBaseViewModel.h"

namespace Vistaloom {

StandardEffectComponentBase::StandardEffectComponentBase(QWidget* parent) : QWidget(parent) {}

StandardEffectComponentBase::~StandardEffectComponentBase() {
    // An editor that goes without DisposeComponent still ends its pick, but reports nothing from its destructor.
    if (eyeDropperManager) {
        // Has to come before Dispose, which may emit EffectUpdated as it puts the effect back.
        eyeDropperManager->disconnect(this);
        eyeDropperManager->Dispose();
    }
}

void StandardEffectComponentBase::SetUIManager(UICoreViewModel* manager) {
    if (manager == uiManager)
        return;
    uiManager = manager;
    HandleUIManagerChanged();
}

void StandardEffectComponentBase::SetRootViewModel(EffectRootViewModel* viewModel) {
    if (viewModel == rootViewModel)
        return;
    rootViewModel = viewModel;
    HandleRootViewModelChanged();
    Q_EMIT RootViewModelChanged();
}

void StandardEffectComponentBase::SetComponentBaseViewModel(EffectComponentBaseViewModel* viewModel) {
    if (viewModel == componentBaseViewModel)
        return;
    componentBaseViewModel = viewModel;
    HandleComponentBaseViewModelChanged();
    Q_EMIT ComponentBaseViewModelChanged();
}

void StandardEffectComponentBase::SetEffectData(EffectDataPtr effect) {
    if (effect == effectData)
        return;
    effectData = std::move(effect);
    HandleEffectDataChanged();
}

void StandardEffectComponentBase::HandleRootViewModelChanged() {
    if (eyeDropperManager)
        eyeDropperManager->SetRootViewModel(rootViewModel);
}

void StandardEffectComponentBase::HandleEffectDataChanged() {
    if (eyeDropperManager)
        eyeDropperManager->SetEffectData(effectData);
}

void StandardEffectComponentBase::LoadFromEffectData() {
    if (updatingEffect || loadingEffect)
        return;
    loadingEffect = true;
    LoadFromEffectDataInternal();
    loadingEffect = false;
}

void StandardEffectComponentBase::OnEffectUpdated(const EffectDataPtr& effect, bool assetsChanged) {
    if (updatingEffect || loadingEffect)
        return;
    // A slot may delete this editor while the signal is being delivered; the guard is then null
    // and the flag, a member of the deleted object, is left alone.
    QPointer guard(this);
    updatingEffect = true;
    Q_EMIT EffectUpdated(this, effect, assetsChanged);
    if (guard)
        updatingEffect = false;
}

void StandardEffectComponentBase::DisposeComponent() {
    // Set first, so that slots reached from the manager's Dispose already see IsDisposed. The
    // manager is still connected here, so an effect it puts back is reported.
    isDisposed = true;
    if (eyeDropperManager)
        eyeDropperManager->Dispose();
}

EffectEyeDropperManager& StandardEffectComponentBase::EnableEyeDropperManager(QWidget* popupParent) {
    // Creation and connection happen once; connecting on each call would report one switch several
    // times.
    if (!eyeDropperManager) {
        eyeDropperManager = std::make_unique<EffectEyeDropperManager>();
        connect(eyeDropperManager.get(), &EffectEyeDropperManager::EffectUpdated, this,
                &StandardEffectComponentBase::HandleEyeDropperManagerEffectUpdated);
        eyeDropperManager->SetPopupContainer(this);
        // The hooks skipped the manager while it did not exist, so it gets the values set until
        // now.
        eyeDropperManager->SetEffectData(effectData);
        eyeDropperManager->SetRootViewModel(rootViewModel);
    }
    // Outside the branch, so a later call can move the popup to another parent.
    eyeDropperManager->SetPopupParent(popupParent);
    return *eyeDropperManager;
}

void StandardEffectComponentBase::HandleEyeDropperManagerEffectUpdated() {
    // The load must finish before the report, since OnEffectUpdated drops reports while
    // loadingEffect is set.
    LoadFromEffectData();
    OnEffectUpdated(effectData, false);
}

} // namespace Vistaloom
