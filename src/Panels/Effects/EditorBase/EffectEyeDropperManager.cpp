/*
 * Runs one colour pick from an effect's editor: switches off what would falsify the picked colour
 * and puts it back afterwards. The wrapped provider's Toggled signal drives it. StartPick records
 * whether the effect and all effects were on, may show the menu, and applies the chosen option;
 * later menu choices go through the same handler, and EndPick restores from the record. The root
 * view model and the effect must both be set before a pick and stay until it ends.
 */
#include "Panels/Effects/EditorBase/EffectEyeDropperManager.h"

#include "ColorPickers/ImagePickButton.h"
#include "Panels/Effects/EditorBase/EffectEyeDropperActionsMenu.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EditorBase/SessionSettingsChange.h"
#include "Theme/Theme.h"

#include <QWidget>

namespace Vistaloom {

EffectEyeDropperManager::EffectEyeDropperManager()
    : eyeDropperProvider(new WrappingColorPickerEyeDropperProvider(this)) {
    connect(eyeDropperProvider, &IImagePickProvider::Toggled, this, &EffectEyeDropperManager::HandleEyeDropperToggled);
}

EffectEyeDropperManager::~EffectEyeDropperManager() {
    Dispose();
    delete menu; // It lies on the window, which outlives the editor.
}

void EffectEyeDropperManager::Dispose() {
    if (isPicking) {
        // The picker goes with its editor: end the pick, so that what it changed comes back.
        if (PickOwnerKey key = eyeDropperProvider->CurrentOwnerKey())
            eyeDropperProvider->Hide(key);
        if (isPicking)
            EndPick();
    }
    // Let go of these after the pick has ended, since EndPick needs both to restore what was
    // changed.
    SetRootViewModel(nullptr);
    effectData = nullptr;
}

void EffectEyeDropperManager::SetRootViewModel(EffectRootViewModel* viewModel) {
    if (viewModel == rootViewModel)
        return;
    if (rootViewModel)
        rootViewModel->disconnect(this);
    rootViewModel = viewModel;
    if (rootViewModel)
        connect(rootViewModel, &EffectRootViewModel::EyeDropperProviderChanged, this,
                &EffectEyeDropperManager::HandleRootViewModelEyeDropperProviderChanged);
    HandleRootViewModelEyeDropperProviderChanged();
}

void EffectEyeDropperManager::HandleRootViewModelEyeDropperProviderChanged() {
    eyeDropperProvider->SetEyeDropperProvider(rootViewModel ? rootViewModel->EyeDropperProvider() : nullptr);
}

void EffectEyeDropperManager::SetPopupParent(QWidget* parent) {
    if (parent == popupParent)
        return;
    popupParent = parent;
    if (menu && menu->isVisible())
        ShowMenu();
}

// Repeated signals of the same state are dropped; a second start would overwrite the record with
// the values already changed by the pick.
void EffectEyeDropperManager::HandleEyeDropperToggled(bool isShown) {
    if (isShown && !isPicking)
        StartPick();
    else if (!isShown && isPicking)
        EndPick();
}

void EffectEyeDropperManager::StartPick() {
    // isPicking stays false here, so the matching toggle off is ignored too.
    if (!rootViewModel || !effectData)
        return;
    isPicking = true;
    eyeDropperWasEffectEnabled = effectData->IsEnabled;
    eyeDropperWereAllEffectsEnabled = rootViewModel->AreEffectsVisible();
    // With all effects hidden already there is nothing to switch off. The pick still counts as
    // running, and EndPick leaves the effects hidden.
    if (!eyeDropperWereAllEffectsEnabled)
        return;
    const SessionSettings* settings = rootViewModel->Settings();
    const EyeDropperDisableEffectsOption option =
        settings ? settings->EffectsSettings.EyeDropperDisableEffects : EyeDropperDisableEffectsOption::Current;
    if (settings && settings->EffectsSettings.ShowEyeDropperDisableEffectsMenu) {
        // The key of a pick is the button that started it; the menu stands above that button.
        eyeDropperPopupTarget = nullptr;
        // The key is compared as an address and never followed. When no button matches, the menu
        // stays away but the option is still applied below.
        if (popupContainer)
            for (ImagePickButton* button : popupContainer->findChildren<ImagePickButton*>())
                if (static_cast<const void*>(button) == eyeDropperProvider->CurrentOwnerKey())
                    eyeDropperPopupTarget = button;
        if (eyeDropperPopupTarget && popupParent) {
            ShowMenu();
            menu->SetCanDisableCurrentEffect(eyeDropperWasEffectEnabled);
            // The menu is visible by now, so setting the option would run the handler through its
            // signal, ahead of the call below. The blocker comes after SetCanDisableCurrentEffect
            // so that a resize caused by that call still places the menu again.
            const QSignalBlocker quiet(menu);
            menu->SetEyeDropperDisableEffects(option);
        }
    }
    HandleEyeDropperDisableEffectsUpdated(option);
}

void EffectEyeDropperManager::ShowMenu() {
    // It floats over the window, so that a short editor or the panel's scrolling does not clip it.
    QWidget* layer = popupParent->window();
    if (!menu) {
        menu = new EffectEyeDropperActionsMenu(layer);
        connect(menu, &EffectEyeDropperActionsMenu::EyeDropperDisableEffectsOptionChanged, this, [this] {
            if (menu->isVisible())
                HandleEyeDropperDisableEffectsUpdated(menu->EyeDropperDisableEffects());
        });
        connect(menu, &EffectEyeDropperActionsMenu::SizeChanged, this, [this] {
            if (menu->isVisible())
                PlaceMenu();
        });
    } else if (menu->parentWidget() != layer) {
        // setParent hides a widget, even one that was showing, so the show below is needed in this
        // case as well.
        menu->setParent(layer);
    }
    menu->show();
    PlaceMenu();
}

void EffectEyeDropperManager::PlaceMenu() {
    if (!menu || !eyeDropperPopupTarget)
        return;
    QWidget* layer = menu->parentWidget();
    const QSize size = menu->sizeHint();
    const QRect target(eyeDropperPopupTarget->mapTo(layer, QPoint(0, 0)), eyeDropperPopupTarget->size());
    // Above the target, centred on it and within the editor's width; below it where the editor has no room above, so
    // that it never covers the card's title row.
    QWidget* bounds = popupContainer ? popupContainer.data() : eyeDropperPopupTarget.data();
    const QRect allowed(bounds->mapTo(layer, QPoint(0, 0)), bounds->size());
    // For example, with a spacing of 8, a target 24 high at top 200 and a menu 60 high, the menu's
    // top is 200 - 60 - 4 = 136. If the editor starts at 150, that is too high, and the menu moves
    // to 223 + 4 = 227, as QRect's bottom is top + height - 1.
    QRect place(QPoint(target.center().x() - size.width() / 2, target.top() - size.height() - Theme::Spacing / 2),
                size);
    if (place.top() < allowed.top())
        place.moveTop(target.bottom() + Theme::Spacing / 2);
    if (place.right() > allowed.right())
        place.moveRight(allowed.right());
    // The left edge is settled last, so it wins when the menu is wider than the editor: 140 wide
    // in a range of 0 to 99, it first moves to -40 and then back to 0.
    if (place.left() < allowed.left())
        place.moveLeft(allowed.left());
    menu->setGeometry(place);
    menu->raise();
}

void EffectEyeDropperManager::EndPick() {
    // Cleared before any signal goes out, so that a toggle arriving meanwhile does not end the
    // pick twice.
    isPicking = false;
    eyeDropperPopupTarget = nullptr;
    if (menu)
        menu->hide();
    QPointer guard(this);
    // An effect that was off before the pick stays off. The exchange clears the record, and the
    // guard notices when a listener deletes this manager during the signal.
    if (std::exchange(eyeDropperWasEffectEnabled, false) && effectData && !effectData->IsEnabled) {
        effectData->IsEnabled = true;
        Q_EMIT EffectUpdated();
        if (!guard)
            return;
    }
    if (std::exchange(eyeDropperWereAllEffectsEnabled, false) && rootViewModel)
        rootViewModel->SetEffectsVisibility(true);
}

void EffectEyeDropperManager::HandleEyeDropperDisableEffectsUpdated(EyeDropperDisableEffectsOption option) {
    // The flag stops changes made below from re-entering this method through the signals they
    // cause.
    if (!rootViewModel || !effectData || handlingEyeDropperDisableEffectsUpdated)
        return;
    handlingEyeDropperDisableEffectsUpdated = true;
    QPointer guard(this);
    bool changedEffect = false;
    // Current turns the effect off and leaves the rest visible, All turns it on but hides
    // everything, and None leaves both on. Both parts are set each time, so moving from one choice
    // to another undoes the former.
    if (eyeDropperWasEffectEnabled && eyeDropperWereAllEffectsEnabled) {
        const bool enabled = option != EyeDropperDisableEffectsOption::Current;
        changedEffect = effectData->IsEnabled != enabled;
        effectData->IsEnabled = enabled;
    }
    if (eyeDropperWereAllEffectsEnabled)
        rootViewModel->SetEffectsVisibility(option != EyeDropperDisableEffectsOption::All);
    if (changedEffect)
        Q_EMIT EffectUpdated();
    // The flag is gone along with a deleted manager, so it must not be reset then.
    if (!guard)
        return;
    // The view model is tested again because a listener may have changed it. An option that came
    // from the settings equals them, so starting a pick writes nothing.
    if (const SessionSettings* settings = rootViewModel ? rootViewModel->Settings() : nullptr;
        settings && settings->EffectsSettings.EyeDropperDisableEffects != option) {
        const SessionSettings* saved = rootViewModel->SavedSessionSettings();
        rootViewModel->UpdateSessionSettings(SessionSettingsChange(
            *settings, saved, SettingsGroup::EyeDropperDisableEffects,
            [option](SessionSettings& s) { s.EffectsSettings.EyeDropperDisableEffects = option; }));
    }
    handlingEyeDropperDisableEffectsUpdated = false;
}

} // namespace Vistaloom
