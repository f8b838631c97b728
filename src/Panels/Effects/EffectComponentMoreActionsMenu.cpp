/*
 * Shows where an effect applies and the state of its mask, and writes choices straight into the
 * effect object that the card holds too. A change of target or mask follows one path: alter the
 * effect, refresh the rows with LoadFromEffectData, then report through OnEffectUpdated. Drawing
 * and copying a mask are handed to the root view model instead. The setters for the effect and the
 * view model only store, so LoadFromEffectData has to follow them.
 */
#include "Panels/Effects/EffectComponentMoreActionsMenu.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/Flyouts/MenuRow.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Separator.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "Imaging/Effects/Masks/EffectMaskData.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EditorBase/SessionSettingsChange.h"
#include "Theme/Theme.h"

#include <QVBoxLayout>

namespace Vistaloom {

EffectComponentMoreActionsMenu::EffectComponentMoreActionsMenu(QWidget* parent)
    : QWidget(parent),
      processingTarget(new OptionComboBox<EffectProcessingTarget>({
          {EffectProcessingTarget::All, "All outputs"},
          {EffectProcessingTarget::Display, "Display only"},
          {EffectProcessingTarget::Image, "Export only"},
      })),
      maskDivider(new Separator),
      editMask(new MenuRow("pencil"_icon, "Add effect mask")),
      toggleMask(new MenuRow("circle-half"_icon, "Disable effect mask")),
      copyMask(new MenuRow("files"_icon, "Copy effect mask to another effect")),
      deleteMask(new MenuRow("trash"_icon, "Delete effect mask")) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Spacing / 2);
    auto* targetLabel = new Label("Applies to", TextRole::Quiet);
    column->addWidget(targetLabel);
    column->addWidget(processingTarget);
    processingTarget->setAccessibleName("Applies to");
    processingTarget->SetValue(EffectProcessingTarget::All);
    column->addWidget(maskDivider);
    for (MenuRow* row : {editMask, toggleMask, copyMask, deleteMask})
        column->addWidget(row);

    connect(processingTarget, &QComboBox::currentIndexChanged, this, [this] {
        const std::optional<EffectProcessingTarget> target = processingTarget->Value();
        // A change made while loading comes from LoadFromEffectData, not from the user, and
        // picking the target that the effect already has is no edit.
        if (loading || !effectData || !target || *target == effectData->ProcessingTarget)
            return;
        effectData->ProcessingTarget = *target;
        // Must come before the report: while OnEffectUpdated runs, LoadFromEffectData returns at
        // once, and afterwards the menu may be gone.
        LoadFromEffectData();
        OnEffectUpdated();
    });
    connect(editMask, &MenuRow::clicked, this, [this] {
        if (!rootViewModel || !effectData)
            return;
        // The callback may run after the menu is gone, hence the QPointer. It emits the signal
        // directly, without setting updatingEffect, so a listener can reload the menu and the row
        // can change from Add to Edit.
        rootViewModel->RequestEditEffectMask(effectData, [menu = QPointer(this)] {
            if (menu)
                Q_EMIT menu->EffectUpdated();
        });
        Q_EMIT CloseRequested();
    });
    connect(toggleMask, &MenuRow::clicked, this, [this] {
        Q_EMIT CloseRequested();
        if (!effectData || !effectData->EffectMask)
            return;
        effectData->EffectMask->IsEnabled = !effectData->EffectMask->IsEnabled;
        LoadFromEffectData();
        OnEffectUpdated();
    });
    connect(copyMask, &MenuRow::clicked, this, [this] {
        if (!rootViewModel || !effectData)
            return;
        rootViewModel->RequestCopyEffectMaskToOtherEffect(effectData);
        Q_EMIT CloseRequested();
    });
    connect(deleteMask, &MenuRow::clicked, this, [this] { DeleteEffectMask(); });
    LoadFromEffectData();
}

void EffectComponentMoreActionsMenu::LoadFromEffectData() {
    if (updatingEffect)
        return;
    loading = true;
    processingTarget->SetValue(effectData ? effectData->ProcessingTarget : EffectProcessingTarget::All);
    loading = false;
    const bool canHaveMask = IEffectData::CanHaveEffectMask();
    const EffectMaskData* mask = effectData ? effectData->EffectMask.get() : nullptr;
    // Until the mask editor is in the window, masks can be copied and removed but not drawn.
    editMask->setVisible(canHaveMask && rootViewModel && rootViewModel->CanEditEffectMask());
    editMask->SetLabel(mask ? "Edit effect mask" : "Add effect mask");
    toggleMask->setVisible(mask);
    // The row names the action, not the state: an enabled mask reads Disable, a disabled one
    // Enable.
    toggleMask->SetLabel(mask && !mask->IsEnabled ? "Enable effect mask" : "Disable effect mask");
    copyMask->setVisible(mask);
    deleteMask->setVisible(mask);
    // isVisibleTo leaves out whether the menu itself is showing; isVisible would be false for the
    // row while the menu is hidden.
    maskDivider->setVisible(editMask->isVisibleTo(this) || mask);
}

void EffectComponentMoreActionsMenu::DisposeMoreActionsMenu() {
    uiManager = nullptr;
    rootViewModel = nullptr;
    // Also stops a delete whose question is still open: its comparison with the effect it asked
    // about then fails.
    effectData = nullptr;
}

void EffectComponentMoreActionsMenu::OnEffectUpdated() {
    updatingEffect = true;
    const QPointer guard(this);
    Q_EMIT EffectUpdated();
    if (guard)
        updatingEffect = false;
}

Task<> EffectComponentMoreActionsMenu::DeleteEffectMask() {
    // Keeps the effect alive across the wait and remembers which one the question is about.
    const EffectDataPtr effect = effectData;
    if (!effect || !effect->EffectMask)
        co_return;
    Q_EMIT CloseRequested();
    const QPointer self(this);
    const SessionSettings* settings = rootViewModel ? rootViewModel->Settings() : nullptr;
    // Without a UI manager or settings, with the warning off or with a mask that holds no data,
    // the deletion goes ahead unasked.
    if (uiManager && settings && settings->EffectsSettings.ShowDeleteEffectMaskWarningDialog &&
        effect->EffectMask->HasMaskData()) {
        CustomConfirmDialog dialog(uiManager);
        dialog.SetTitle("Warning");
        dialog.SetMessage("Are you sure you want to delete the effect mask?");
        dialog.SetShowDoNotShowAgainOption(true);
        dialog.MakeNoTheDefault();
        co_await dialog.Show();
        // The card may have gone, or shown another effect, while the question was open.
        if (!self || !dialog.Result() || effectData != effect)
            co_return;
        // Reached only after a yes, so a no stores nothing, even with the box ticked. The settings
        // are fetched again because they may have changed during the wait.
        if (dialog.DoNotShowAgainResult() && rootViewModel && rootViewModel->Settings() &&
            rootViewModel->Settings()->EffectsSettings.ShowDeleteEffectMaskWarningDialog)
            rootViewModel->UpdateSessionSettings(SessionSettingsChange(
                *rootViewModel->Settings(), rootViewModel->SavedSessionSettings(),
                SettingsGroup::ShowEffectMaskWarningDialogs,
                [](SessionSettings& s) { s.EffectsSettings.ShowDeleteEffectMaskWarningDialog = false; }));
    }
    effect->EffectMask = nullptr;
    LoadFromEffectData();
    OnEffectUpdated();
}

} // namespace Vistaloom
