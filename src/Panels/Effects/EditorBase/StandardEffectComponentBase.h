// The base of every effect's editor: the widget inside an effect card that edits one effect through its kind's view
// model. It holds what the card hands down (the window's interface services, the panel's shared context, the card's
// frame state and the effect) and reports each edit upward with EffectUpdated.
//
// Two guards keep loading and reporting apart: while the editor loads from the effect, nothing it changes is reported;
// while its own report travels up, a request to load it again is dropped, so that it keeps what the user is editing.
// Interface thread only.
#pragma once

#include "CoreComponents/ViewModels/UICoreViewModel.h"
#include "Imaging/Effects/IEffectData.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/ViewModels/EffectComponentBaseViewModel.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Vistaloom {

class EffectEyeDropperManager;

class StandardEffectComponentBase : public QWidget {
    Q_OBJECT

public:
    explicit StandardEffectComponentBase(QWidget* parent = nullptr);
    ~StandardEffectComponentBase() override;

    UICoreViewModel* UIManager() const { return uiManager; }
    /// The same value again changes nothing.
    void SetUIManager(UICoreViewModel* manager);

    EffectRootViewModel* RootViewModel() const { return rootViewModel; }
    void SetRootViewModel(EffectRootViewModel* viewModel);
    EffectComponentBaseViewModel* ComponentBaseViewModel() const { return componentBaseViewModel; }
    void SetComponentBaseViewModel(EffectComponentBaseViewModel* viewModel);

    const EffectDataPtr& EffectData() const { return effectData; }
    /// Only stores it: the editor shows the new effect once LoadFromEffectData is called.
    void SetEffectData(EffectDataPtr effect);

    /// Loads the editor from EffectData, unless a load or the editor's own update is under way.
    void LoadFromEffectData();

    /// Once, when the card goes. Overrides call this last.
    virtual void DisposeComponent();
    bool IsDisposed() const { return isDisposed; }

    EffectEyeDropperManager* EyeDropperManager() const { return eyeDropperManager.get(); }

Q_SIGNALS:
    /// An edit of `effect`. `assetsChanged` is true only when one of its files (a texture, a profile) was replaced.
    void EffectUpdated(Vistaloom::StandardEffectComponentBase* sender, const Vistaloom::EffectDataPtr& effect,
                       bool assetsChanged);
    void RootViewModelChanged();
    void ComponentBaseViewModelChanged();

protected:
    virtual void HandleUIManagerChanged() {}
    virtual void HandleRootViewModelChanged();
    virtual void HandleComponentBaseViewModelChanged() {}
    virtual void HandleEffectDataChanged();
    /// Each editor loads its view model here.
    virtual void LoadFromEffectDataInternal() {}

    /// After the editor has written a change into the effect. Dropped during a load or another update.
    void OnEffectUpdated(const EffectDataPtr& effect, bool assetsChanged);
    /// The same for EffectData: the usual call of an editor.
    void OnEffectUpdated(bool assetsChanged = false) { OnEffectUpdated(effectData, assetsChanged); }

    bool IsLoadingEffect() const { return loadingEffect; }
    bool IsUpdatingEffect() const { return updatingEffect; }

    /// For an editor with colour pickers, at the end of its constructor: makes the eye-dropper manager on the first
    /// call, whose popup goes into `popupParent`. The editor hands the manager's EyeDropperProvider to its pickers.
    EffectEyeDropperManager& EnableEyeDropperManager(QWidget* popupParent);

private:
    void HandleEyeDropperManagerEffectUpdated();

    QPointer<UICoreViewModel> uiManager;
    QPointer<EffectRootViewModel> rootViewModel;
    QPointer<EffectComponentBaseViewModel> componentBaseViewModel;
    bool updatingEffect = false;
    EffectDataPtr effectData;
    bool loadingEffect = false;
    bool isDisposed = false;
    std::unique_ptr<EffectEyeDropperManager> eyeDropperManager;
};

} // namespace Vistaloom
