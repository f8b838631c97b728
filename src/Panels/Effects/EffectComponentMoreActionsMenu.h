// The more-actions menu of an effect card: where the effect applies (every output, the screen only, exports only) and
// what can be done with its mask: add or edit, switch off or on, copy to another effect, delete. A change is written
// into the effect and reported with EffectUpdated, as any edit. Interface thread.
#pragma once

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/OptionComboBox.h"
#include "Imaging/Effects/IEffectData.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Platform/Task.h"

#include <QPointer>
#include <QWidget>

namespace Vistaloom {

class MenuRow;

class EffectComponentMoreActionsMenu : public QWidget {
    Q_OBJECT

public:
    explicit EffectComponentMoreActionsMenu(QWidget* parent = nullptr);

    void SetUIManager(IUIManager* manager) { uiManager = manager; }
    void SetRootViewModel(EffectRootViewModel* viewModel) { rootViewModel = viewModel; }
    const EffectDataPtr& EffectData() const { return effectData; }
    void SetEffectData(EffectDataPtr effect) { effectData = std::move(effect); }

    /// Shows what the effect holds now.
    void LoadFromEffectData();
    void DisposeMoreActionsMenu();

    OptionComboBox<EffectProcessingTarget>& ProcessingTarget() const { return *processingTarget; }
    MenuRow& EditMaskButton() const { return *editMask; }
    MenuRow& ToggleMaskButton() const { return *toggleMask; }
    MenuRow& CopyMaskButton() const { return *copyMask; }
    MenuRow& DeleteMaskButton() const { return *deleteMask; }

    /// Asks before it deletes a mask that holds something, as the settings say.
    Task<> DeleteEffectMask();

Q_SIGNALS:
    void CloseRequested();
    void EffectUpdated();

private:
    void OnEffectUpdated();

    QPointer<IUIManager> uiManager;
    QPointer<EffectRootViewModel> rootViewModel;
    EffectDataPtr effectData;
    OptionComboBox<EffectProcessingTarget>* processingTarget;
    QWidget* maskDivider;
    MenuRow* editMask;
    MenuRow* toggleMask;
    MenuRow* copyMask;
    MenuRow* deleteMask;
    bool updatingEffect = false;
    bool loading = false;
};

} // namespace Vistaloom
