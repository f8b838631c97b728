// Lets an editor's colour pickers pick from the image without the effect in the way. The pickers use the manager's
// EyeDropperProvider, which forwards to the window's eye dropper; while a pick of theirs is under way the manager
// switches the edited effect off, or hides all effects, as the session's EyeDropperDisableEffects says, and puts
// both back when it ends. A small menu above the active eye dropper changes that choice during the pick.
// Interface thread only.
#pragma once

#include "ColorPickers/WrappingColorPickerEyeDropperProvider.h"
#include "Imaging/Effects/IEffectData.h"
#include "Panels/Effects/EditorBase/EffectEyeDropperActionsMenu.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Settings/Model/EffectsSettings.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace Vistaloom {

class EffectEyeDropperManager : public QObject {
    Q_OBJECT

public:
    EffectEyeDropperManager();
    ~EffectEyeDropperManager() override;

    /// Ends a pick that is under way, putting the effect and the effects' visibility back, and lets go of both.
    void Dispose();

    EffectRootViewModel* RootViewModel() const { return rootViewModel; }
    /// The window's eye dropper comes from it.
    void SetRootViewModel(EffectRootViewModel* viewModel);
    const EffectDataPtr& EffectData() const { return effectData; }
    void SetEffectData(EffectDataPtr effect) { effectData = std::move(effect); }
    /// Where the menu goes; it moves along when this changes.
    QWidget* PopupParent() const { return popupParent; }
    void SetPopupParent(QWidget* parent);
    /// The editor: the menu is kept within it.
    QWidget* PopupContainer() const { return popupContainer; }
    void SetPopupContainer(QWidget* container) { popupContainer = container; }

    /// The editor's colour pickers take this one.
    WrappingColorPickerEyeDropperProvider* EyeDropperProvider() const { return eyeDropperProvider; }

    /// The menu, once a pick has shown it.
    EffectEyeDropperActionsMenu* ActionsMenu() const { return menu; }
    bool IsPicking() const { return isPicking; }

Q_SIGNALS:
    /// The manager has switched the effect on or off.
    void EffectUpdated();

private:
    void HandleRootViewModelEyeDropperProviderChanged();
    void HandleEyeDropperToggled(bool isShown);
    void StartPick();
    void EndPick();
    void ShowMenu();
    void PlaceMenu();
    void HandleEyeDropperDisableEffectsUpdated(EyeDropperDisableEffectsOption option);

    QPointer<EffectRootViewModel> rootViewModel;
    EffectDataPtr effectData;
    QPointer<QWidget> popupParent;
    QPointer<QWidget> popupContainer;
    WrappingColorPickerEyeDropperProvider* eyeDropperProvider;
    QPointer<EffectEyeDropperActionsMenu> menu;
    bool isPicking = false;
    bool eyeDropperWasEffectEnabled = false;
    bool eyeDropperWereAllEffectsEnabled = false;
    QPointer<QWidget> eyeDropperPopupTarget;
    bool handlingEyeDropperDisableEffectsUpdated = false;
};

} // namespace Vistaloom
