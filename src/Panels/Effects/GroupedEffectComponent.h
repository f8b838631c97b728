// The card of a group: its name, which a click turns into a text box, the switch, handle and menu of every card, its
// own add-effect button, a menu with save, save to file, ungroup and reset to the saved version, and below them the
// nested list of the group's effects. A group made from a saved group, or saved into the library, is linked with it:
// saving again offers to overwrite it, and the group can go back to it. Interface thread.
#pragma once

#include "Panels/Effects/EffectComponentBase.h"
#include "Panels/Effects/ViewModels/GroupedEffectViewModel.h"
#include "Platform/Task.h"
#include "Storage/Effects/SavedEffectLink.h"

class QCheckBox;

namespace Vistaloom {

class CustomFlyout;
class EffectListView;
class FlyoutMenu;
class IconButton;
class Label;
class LinkButton;
class MenuRow;
class TextBox;

class GroupedEffectComponent : public EffectComponentBase {
    Q_OBJECT

public:
    explicit GroupedEffectComponent(QWidget* parent = nullptr);
    ~GroupedEffectComponent() override;

    EffectListView& List() const { return *effectListView; }
    GroupedEffectViewModel& ViewModel() const { return *viewModel; }
    std::shared_ptr<GroupedEffectData> Group() const;

    const GroupedSavedEffectDataPtr& AssociatedSavedEffectData() const { return associatedSavedEffectData; }
    GroupedSavedEffectDataSource AssociatedSavedEffectDataSource() const { return associatedSource; }
    /// Links the group with a saved group; `updateNameWhenLastSaved` takes the group's name as the saved one.
    void SetAssociatedSavedEffectData(GroupedSavedEffectDataPtr saved, GroupedSavedEffectDataSource source,
                                      bool updateNameWhenLastSaved);

    void ShowEditName(bool selectAll);
    void DisposeComponent() override;
    std::vector<EffectDataPtr> GetEffectsSelected() const override;
    void ResetEffectsSelected() override;
    void SetCanSelect(bool value) override;

    Task<> Save();
    Task<> SaveToFile();
    Task<> ResetToSavedVersion();
    void Ungroup();
    /// Opens the panel's add-effect menu for this group.
    void OpenAddEffectMenu();

    IconButton& CollapseButton() const { return *collapseButton; }
    LinkButton& NameButton() const { return *nameButton; }
    TextBox& NameTextBox() const { return *nameTextBox; }
    LinkButton& AddEffectButton() const { return *addEffectButton; }
    LinkButton& MoreActionsButton() const { return *moreActionsButton; }
    MenuRow& SaveButton() const { return *saveButton; }
    MenuRow& SaveToFileButton() const { return *saveToFileButton; }
    MenuRow& UngroupButton() const { return *ungroupButton; }
    MenuRow& ResetToSavedVersionButton() const { return *resetButton; }
    LinkButton& InsertEffectCancelButton() const { return *insertCancelButton; }

Q_SIGNALS:
    void UngroupGroupedEffectRequested(Vistaloom::GroupedEffectComponent* card,
                                       const std::shared_ptr<Vistaloom::GroupedEffectData>& group);
    void AssociatedSavedEffectDataChanged(Vistaloom::GroupedEffectComponent* card);

protected:
    void HandleUIManagerChanged(bool propagate) override;
    void HandleRootViewModelChanged(bool propagate) override;
    void LoadFromEffectDataInternal() override;
    void HandleIsCollapsedChanged() override;
    void LoadFromEffectComponentSavedStateInternal(const EffectComponentSavedStateBase& state) override;
    void UpdateEffectComponentSavedStateInternal(EffectComponentSavedStateBase& state) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void UpdateControls();
    void HandleEffectToInsertChanged();
    void CancelInsertEffect();
    void HideNameTextBox();
    void HandleAddEffectRequested(const EffectDataPtr& effect, const GroupedSavedEffectDataPtr& saved,
                                  GroupedSavedEffectDataSource source, bool ungroup, bool choosePosition);
    void AddEffect(const EffectDataPtr& effect, const GroupedSavedEffectDataPtr& saved,
                   GroupedSavedEffectDataSource source, bool ungroup, const IEffectData* reference, bool after);
    void UpdateAssociatedSavedEffectDataReset(std::optional<bool> changed);
    void HandleSavedEffectReplaced(const GroupedSavedEffectDataPtr& replacement,
                                   const GroupedSavedEffectDataPtr& replaced);
    void ApplyCanSelectToList();

    GroupedEffectViewModel* viewModel;
    QWidget* header;
    IconButton* collapseButton;
    LinkButton* nameButton;
    TextBox* nameTextBox;
    QWidget* actionsWrapper;
    LinkButton* addEffectButton;
    LinkButton* moreActionsButton;
    FlyoutMenu* moreActionsMenu;
    CustomFlyout* moreActionsFlyout;
    MenuRow* saveButton;
    MenuRow* saveToFileButton;
    MenuRow* ungroupButton;
    MenuRow* resetButton;
    QWidget* insertCancelWrapper;
    LinkButton* insertCancelButton;
    EffectListView* effectListView;

    GroupedSavedEffectDataPtr associatedSavedEffectData;
    GroupedSavedEffectDataSource associatedSource = SavedEffectSourceNone;
    bool hasEffectDataChangedFromSavedVersion = false;
    QString groupedEffectNameWhenLastSaved;
    bool isSaving = false;
    bool isAddEffectMenuOurs = false;
};

} // namespace Vistaloom
