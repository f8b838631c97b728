// The card of one effect in the effect list, as every kind has it: the effect, the panel's shared context, the
// window's services and the card's own state (collapsed, insert mode), the actions bar with its switch, drag handle
// and more-actions menu, the highlight while it can be dragged, and the line that shows where a drop goes. The
// standard card (with an editor) and the group card derive from it. The card cache of the list owns every card.
// Interface thread.
#pragma once

#include "CoreComponents/Contracts/IUIManager.h"
#include "Imaging/Effects/IEffectData.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EffectDragDropManager.h"
#include "Panels/Effects/ViewModels/EffectComponentBaseViewModel.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QCheckBox;

namespace Vistaloom {

class EffectComponentActionsBar;
class EffectComponentSavedStateBase;
class IconButton;
class EffectListView;

class EffectComponentBase : public QWidget, public IEffectDropTarget {
    Q_OBJECT

public:
    ~EffectComponentBase() override;

    IUIManager* UIManager() const { return uiManager; }
    /// With `propagate`, a group hands it on to its cards.
    void SetUIManager(IUIManager* manager, bool propagate);
    EffectRootViewModel* RootViewModel() const { return rootViewModel; }
    void SetRootViewModel(EffectRootViewModel* viewModel, bool propagate);
    const EffectDataPtr& EffectData() const { return effectData; }
    void SetEffectData(EffectDataPtr effect);
    EffectComponentBaseViewModel& ComponentBaseViewModel() const { return *componentBaseViewModel; }
    EffectComponentActionsBar& ActionsBar() const { return *actionsBar; }

    /// Shows what the effect holds now, unless the card's own update is under way.
    void LoadFromEffectData();
    /// Once, when the card leaves the tree for good.
    virtual void DisposeComponent();
    bool IsDisposed() const { return isDisposed; }

    bool CanCollapse() const { return canCollapse; }
    /// A card that cannot collapse is always open.
    void SetCanCollapse(bool value);
    /// Toggles without a value.
    void ToggleIsCollapsed(std::optional<bool> collapse = std::nullopt);

    /// The effects ticked in a select mode: this one, or for a group those below it. Empty outside a select mode.
    virtual std::vector<EffectDataPtr> GetEffectsSelected() const;
    void SetEffectIsSelected();
    virtual void ResetEffectsSelected();
    /// Whether the tick can be set; one that cannot is cleared.
    virtual void SetCanSelect(bool value);
    bool CanSelect() const { return canSelect; }
    /// Shown in a select mode, at the start of the header.
    QCheckBox& SelectButton() const { return *selectButton; }
    /// The places to insert at, shown in insert mode, and the remove button: the end of the header.
    IconButton& InsertBeforeButton() const { return *insertBeforeButton; }
    IconButton& InsertAfterButton() const { return *insertAfterButton; }
    IconButton& RemoveButton() const { return *removeButton; }

    void LoadFromEffectComponentSavedState(const EffectComponentSavedStateBase* state);
    void UpdateEffectComponentSavedState(EffectComponentSavedStateBase* state) const;

    /// The list that shows the card now.
    EffectListView* ParentList() const;
    void SetParentList(EffectListView* list);
    bool IsDragging() const { return isDragging; }
    void SetIsDragging(bool value);

    // The drop target.
    EffectDataPtr DropTargetEffect() const override { return effectData; }
    bool ShouldInsertDropAfter(int y) const override { return y > height() / 2; }
    void ShowDropPreview(bool below) override;
    void HideDropPreview() override;
    void SetDragOpacity(double opacity) override;

Q_SIGNALS:
    /// An edit of `effect`; `assetsChanged` when one of its files was replaced.
    void EffectUpdated(Vistaloom::EffectComponentBase* card, const Vistaloom::EffectDataPtr& effect,
                       bool assetsChanged);
    /// The structure below a group changed.
    void EffectListUpdated(Vistaloom::EffectComponentBase* card, bool loadAssets);
    void RemoveEffectRequested(Vistaloom::EffectComponentBase* card, const Vistaloom::EffectDataPtr& effect);
    void InsertEffectRequested(Vistaloom::EffectComponentBase* card, const Vistaloom::EffectDataPtr& effect,
                               bool after);
    void EffectIsSelectedChanged(Vistaloom::EffectComponentBase* card);
    /// The card's remembered state must be stored again.
    void EffectComponentSavedStateUpdateRequested(Vistaloom::EffectComponentBase* card);

protected:
    explicit EffectComponentBase(QWidget* parent = nullptr);

    virtual void HandleUIManagerChanged(bool propagate);
    virtual void HandleRootViewModelChanged(bool propagate);
    virtual void HandleEffectDataChanged() {}
    virtual void LoadFromEffectDataInternal() {}
    virtual void HandleCanCollapseChanged() {}
    virtual void HandleIsCollapsedChanged() {}
    virtual void LoadFromEffectComponentSavedStateInternal(const EffectComponentSavedStateBase&) {}
    virtual void UpdateEffectComponentSavedStateInternal(EffectComponentSavedStateBase&) const {}

    /// Raises EffectUpdated unless the card loads or reports already.
    void OnEffectUpdated(const EffectDataPtr& effect, bool assetsChanged);
    bool IsLoadingEffect() const { return loadingEffect; }
    bool IsUpdatingEffect() const { return updatingEffect; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    /// Shows the tick while the panel is in a select mode, the places in insert mode, and enables removing.
    void UpdateHeaderButtons();
    /// The insert places, the actions bar and the remove button, in that order.
    void AddHeaderEnd(QBoxLayout& row);
    bool IsTicked() const;

private:
    void UpdateDragHighlight();

    QPointer<IUIManager> uiManager;
    QPointer<EffectRootViewModel> rootViewModel;
    EffectComponentBaseViewModel* componentBaseViewModel;
    EffectDataPtr effectData;
    EffectComponentActionsBar* actionsBar;
    QWidget* dropLine;
    QCheckBox* selectButton;
    IconButton* insertBeforeButton;
    IconButton* insertAfterButton;
    IconButton* removeButton;
    QPointer<EffectListView> parentList;
    bool updatingEffect = false;
    bool loadingEffect = false;
    bool canCollapse = false;
    bool canSelect = false;
    bool isDragging = false;
    bool isDragHighlighted = false;
    bool isDisposed = false;
};

} // namespace Vistaloom
