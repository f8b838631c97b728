/*
 * Builds the card of an effect group and keeps the group's data, the nested list of its effects
 * and the link to a saved group in step. Changes in the nested list come up as signals, are passed
 * on in this card's name and mark the group as changed from its saved version, while the pending
 * insert and the selection lock go down into the list. Handlers store their state first and then
 * call UpdateControls, which derives the look of the card from it. Save and ResetToSavedVersion
 * are coroutines: after a wait they check that the card still exists, and they write out or refill
 * the group only if the card still shows the same one.
 */
#include "Panels/Effects/GroupedEffectComponent.h"

#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/TextBox.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EffectComponentActionsBar.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/GroupedSavedEffectHelperWithUI.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/Effects/GroupedEffectManager.h"
#include "Storage/SavedEffects/SavedEffectData.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Theme/Theme.h"
#include "Workspace/Effects/SavedEffectsStore.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Vistaloom {

GroupedEffectComponent::GroupedEffectComponent(QWidget* parent)
    : EffectComponentBase(parent),
      viewModel(new GroupedEffectViewModel(this)),
      header(new QWidget),
      collapseButton(new IconButton("chevron-down"_icon, "Click to collapse")),
      nameButton(new LinkButton({})),
      nameTextBox(new TextBox),
      actionsWrapper(new QWidget),
      addEffectButton(new LinkButton("Add effect")),
      moreActionsButton(new LinkButton("Group actions")),
      moreActionsMenu(new FlyoutMenu),
      insertCancelWrapper(new QWidget),
      insertCancelButton(new LinkButton("Cancel")),
      effectListView(new EffectListView) {
    SetCanCollapse(true);
    collapseButton->SetSmall(true);
    RemoveButton().SetDescription("Remove the group");
    nameButton->setToolTip("Click to rename the group");
    nameTextBox->setAccessibleName("Name of the group");
    nameTextBox->setPlaceholderText("Unnamed group");
    nameTextBox->hide();

    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(Theme::Spacing / 2, 0, Theme::Spacing / 2, 0);
    headerRow->setSpacing(Theme::Spacing / 2);
    headerRow->addWidget(&SelectButton());
    headerRow->addWidget(collapseButton);
    headerRow->addWidget(nameButton, 1, Qt::AlignLeft);
    headerRow->addWidget(nameTextBox, 1);
    AddHeaderEnd(*headerRow);
    header->setMinimumHeight(Theme::Scaled(36));

    saveButton = moreActionsMenu->AddCommand("bookmark-plus"_icon, "Save to my effects", [this] { Save(); });
    saveToFileButton =
        moreActionsMenu->AddCommand("file-earmark-arrow-down"_icon, "Save to file...", [this] { SaveToFile(); });
    moreActionsMenu->AddSeparator();
    ungroupButton = moreActionsMenu->AddCommand("box-arrow-up-right"_icon, "Ungroup", [this] { Ungroup(); });
    resetButton = moreActionsMenu->AddCommand("arrow-counterclockwise"_icon, "Reset to saved version",
                                              [this] { ResetToSavedVersion(); });
    moreActionsFlyout = moreActionsMenu->MakeFlyout(this);
    // The menu rows are brought up to date just before they are seen, whatever has changed since
    // the last refresh.
    connect(moreActionsFlyout, &CustomFlyout::Opening, this, &GroupedEffectComponent::UpdateControls);

    auto* actionsRow = new QHBoxLayout(actionsWrapper);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    actionsRow->setSpacing(Theme::Spacing * 2);
    actionsRow->addWidget(addEffectButton);
    actionsRow->addWidget(moreActionsButton);
    actionsRow->addStretch();
    auto* cancelRow = new QHBoxLayout(insertCancelWrapper);
    cancelRow->setContentsMargins(0, 0, 0, 0);
    cancelRow->addWidget(new Label("Choose where the effect goes", TextRole::Quiet));
    cancelRow->addWidget(insertCancelButton);
    cancelRow->addStretch();
    insertCancelWrapper->hide();

    auto* body = new QVBoxLayout;
    // The children are indented on both sides, so that the borders of nested cards never fall on one line, and by a
    // card's margin in all, so that a card nested four groups deep still fits the narrowest panel.
    constexpr int rightIndent = Theme::Spacing / 2;
    body->setContentsMargins(Theme::CardMargin - rightIndent, 0, rightIndent, Theme::Spacing / 2);
    body->setSpacing(Theme::Spacing / 2);
    // The action row and the cancel row share one place in the body; UpdateControls shows at most
    // one of them.
    body->addWidget(actionsWrapper);
    body->addWidget(insertCancelWrapper);
    body->addWidget(effectListView);
    effectListView->SetIsRootList(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(0);
    column->addWidget(header);
    column->addLayout(body);

    // Ticking the group locks what is inside it.
    connect(&SelectButton(), &QCheckBox::toggled, this, &GroupedEffectComponent::ApplyCanSelectToList);
    connect(collapseButton, &IconButton::clicked, this, [this] { ToggleIsCollapsed(); });
    connect(nameButton, &LinkButton::clicked, this, [this] { ShowEditName(false); });
    // Trimming turns a name of nothing but spaces into an empty one, for which the button shows
    // "Unnamed group".
    connect(nameTextBox, &TextBox::Committed, this, [this](const QString& text) {
        viewModel->SetName(text.trimmed());
        HideNameTextBox();
    });
    // Covers leaving the box by a click elsewhere. Hiding the focused box can itself end the
    // editing and call this again, which does no harm because HideNameTextBox may run any number
    // of times.
    connect(nameTextBox, &QLineEdit::editingFinished, this, &GroupedEffectComponent::HideNameTextBox);
    // The box keeps Enter to itself, and commits nothing while the name is unchanged.
    connect(nameTextBox, &QLineEdit::returnPressed, this, &GroupedEffectComponent::HideNameTextBox);
    connect(addEffectButton, &LinkButton::clicked, this, &GroupedEffectComponent::OpenAddEffectMenu);
    // A pending insert is dropped first, so that no command of this menu runs while the panel
    // still waits for a position.
    connect(moreActionsButton, &LinkButton::clicked, this, [this] {
        CancelInsertEffect();
        moreActionsFlyout->ShowAt(*moreActionsButton);
    });
    connect(insertCancelButton, &LinkButton::clicked, this, &GroupedEffectComponent::CancelInsertEffect);
    connect(viewModel, &EffectViewModelBase::Changed, this, &GroupedEffectComponent::UpdateControls);
    // The view model has a new value for the group. The guards stop the echo: while the card is
    // loading or updating, the values come from the group and must not be written back as an edit.
    // The group is written before OnEffectUpdated, so that listeners read the new data.
    connect(viewModel, &EffectViewModelBase::EffectUpdated, this, [this] {
        const std::shared_ptr<GroupedEffectData> group = Group();
        if (!group || IsUpdatingEffect() || IsLoadingEffect())
            return;
        viewModel->UpdateEffect(*group);
        OnEffectUpdated(group, false);
        UpdateAssociatedSavedEffectDataReset(true);
    });

    // The nested list's events become this card's, for the list above.
    connect(effectListView, &EffectListView::EffectUpdated, this, [this](bool loadAssets) {
        OnEffectUpdated(EffectData(), loadAssets);
        UpdateAssociatedSavedEffectDataReset(true);
    });
    connect(effectListView, &EffectListView::EffectListUpdated, this, [this](bool loadAssets) {
        Q_EMIT EffectListUpdated(this, loadAssets);
        UpdateAssociatedSavedEffectDataReset(true);
    });
    connect(effectListView, &EffectListView::EffectIsSelectedChanged, this,
            [this] { Q_EMIT EffectIsSelectedChanged(this); });
    // Removing is not done here: the request goes up unchanged, with the owner that holds the
    // effect, one list at a time. A card that sits in no list drops it.
    connect(effectListView, &EffectListView::RemoveEffectRequested, this,
            [this](const EffectDataPtr& effect, const std::shared_ptr<GroupedEffectData>& owner) {
                if (EffectListView* list = ParentList())
                    list->RelayRemoveEffectRequested(effect, owner);
            });
    connect(effectListView, &EffectListView::InsertEffectRequested, this,
            [this](const EffectDataPtr& reference, bool after, const std::shared_ptr<GroupedEffectData>& owner) {
                if (EffectListView* list = ParentList())
                    list->RelayInsertEffectRequested(reference, after, owner);
            });

    // The queued connection runs the handler from the event loop and not in the middle of the
    // store's own change. There may be no store registered, and then the link is simply not
    // followed.
    if (SavedEffectsStore* store = SavedEffectsStore::Registered())
        connect(store, &SavedEffectsStore::SavedEffectReplaced, this,
                &GroupedEffectComponent::HandleSavedEffectReplaced, Qt::QueuedConnection);
    UpdateControls();
}

GroupedEffectComponent::~GroupedEffectComponent() = default;

// Null both when the card has no data and when its data is not a group, so callers test the result
// before using it.
std::shared_ptr<GroupedEffectData> GroupedEffectComponent::Group() const {
    return std::dynamic_pointer_cast<GroupedEffectData>(EffectData());
}

void GroupedEffectComponent::HandleUIManagerChanged(bool propagate) {
    EffectComponentBase::HandleUIManagerChanged(propagate);
    effectListView->SetUIManager(UIManager(), propagate);
}

// This can run more than once with the same root. UniqueConnection then refuses the duplicates,
// which works only with member functions as slots; a lambda here would be connected again each
// time.
void GroupedEffectComponent::HandleRootViewModelChanged(bool propagate) {
    EffectComponentBase::HandleRootViewModelChanged(propagate);
    viewModel->SetRootViewModel(RootViewModel());
    if (EffectRootViewModel* root = RootViewModel()) {
        connect(root, &EffectRootViewModel::EffectToInsertChanged, this,
                &GroupedEffectComponent::HandleEffectToInsertChanged, Qt::UniqueConnection);
        connect(root, &EffectRootViewModel::SelectEffectModeChanged, this, &GroupedEffectComponent::UpdateControls,
                Qt::UniqueConnection);
        connect(root, &EffectRootViewModel::IsModifyEffectListEffectEnabledChanged, this,
                &GroupedEffectComponent::UpdateControls, Qt::UniqueConnection);
    }
    effectListView->SetRootViewModel(RootViewModel(), propagate);
    // An insert may already be pending when the root arrives, and no signal will tell of it, so
    // the state is read once by hand. With a null root the card stops being the target.
    HandleEffectToInsertChanged();
    UpdateControls();
}

void GroupedEffectComponent::LoadFromEffectDataInternal() {
    const std::shared_ptr<GroupedEffectData> group = Group();
    if (group)
        viewModel->LoadFromEffect(*group);
    // The list is told in either case, with null when the data is not a group; only the view model
    // keeps its former values then.
    effectListView->UpdateEffectDataAndProperties(group);
    UpdateControls();
}

void GroupedEffectComponent::HandleIsCollapsedChanged() {
    // The card's own insert mode reaches its list too.
    HandleEffectToInsertChanged();
}

// Derives the widgets' state from the view models, the root and the isTarget property, and changes
// none of these, so it may be called at any time after construction of the widgets.
void GroupedEffectComponent::UpdateControls() {
    const bool collapsed = ComponentBaseViewModel().IsCollapsed();
    collapseButton->SetIcon(collapsed ? "chevron-right"_icon : "chevron-down"_icon);
    collapseButton->SetDescription(collapsed ? "Click to expand" : "Click to collapse");
    ActionsBar().SetIsExpanded(!collapsed);
    const QString name = viewModel->Name();
    nameButton->setText(name.isEmpty() ? QStringLiteral("Unnamed group") : name);
    EffectRootViewModel* root = RootViewModel();
    // A card without a root counts as modifiable.
    const bool canModify = !root || root->IsModifyEffectListEffectEnabled();
    UpdateHeaderButtons();
    addEffectButton->setEnabled(canModify);
    ungroupButton->setEnabled(canModify);
    // Two separate conditions: the row is shown while the group has a saved version to go back to,
    // and enabled only once the group has changed from it.
    resetButton->setVisible(viewModel->CanResetToSavedVersion());
    resetButton->setEnabled(viewModel->ResetToSavedVersionIsEnabled());
    const bool showBody = !collapsed;
    // Expanded and target of an insert: cancel row shown, actions hidden. Expanded and not the
    // target: the reverse. Collapsed: both hidden, and the list too. Until
    // HandleEffectToInsertChanged has set the property it is an invalid variant, which reads as
    // false.
    insertCancelWrapper->setVisible(showBody && insertCancelWrapper->property("isTarget").toBool());
    actionsWrapper->setVisible(showBody && !insertCancelWrapper->property("isTarget").toBool());
    effectListView->setVisible(showBody);
}

void GroupedEffectComponent::ShowEditName(bool selectAll) {
    // The text comes from the view model and not from the button, whose "Unnamed group" would
    // otherwise become a real name.
    nameTextBox->SetStoredText(viewModel->Name());
    nameButton->hide();
    nameTextBox->show();
    nameTextBox->setFocus();
    if (selectAll)
        nameTextBox->selectAll();
    else
        nameTextBox->end(false);
}

void GroupedEffectComponent::HideNameTextBox() {
    nameTextBox->hide();
    nameButton->show();
}

// Inserting

void GroupedEffectComponent::HandleEffectToInsertChanged() {
    const std::shared_ptr<EffectToInsertData> pending = RootViewModel() ? RootViewModel()->EffectToInsert() : nullptr;
    // The test for an owner comes before the comparison because an insert without an owning group
    // would otherwise match a card without data, null being equal to null.
    const bool isTarget = pending && pending->OwningGroupedEffect && pending->OwningGroupedEffect == EffectData();
    effectListView->SetIsInInsertEffectMode(isTarget || ComponentBaseViewModel().IsInInsertEffectMode(), true);
    // Must be stored before UpdateControls, which reads it to choose between the two rows.
    insertCancelWrapper->setProperty("isTarget", isTarget);
    UpdateControls();
}

// Clears whatever insert is pending on the root, also one that another group started. Without one,
// the root is left alone.
void GroupedEffectComponent::CancelInsertEffect() {
    if (RootViewModel() && RootViewModel()->EffectToInsert())
        RootViewModel()->SetEffectToInsert(nullptr);
}

void GroupedEffectComponent::OpenAddEffectMenu() {
    CancelInsertEffect();
    const std::shared_ptr<EffectListComponentCache>& cache = effectListView->Cache();
    AddEffectMenu* menu = cache ? cache->SharedAddEffectMenu.data() : nullptr;
    if (!menu)
        return;
    const std::shared_ptr<GroupedEffectData> group = Group();
    // Choosing a position makes sense only among existing effects; an empty group has just one
    // place.
    menu->SetCanInsertEffect(group && !group->EffectList().empty());
    // The one menu serves one host at a time: this card, until another opens it. A saved group arrives after the menu
    // has closed, once its effects are made.
    disconnect(menu, &AddEffectMenu::AddEffectRequested, this, nullptr);
    // The disconnect above keeps this to one connection. Without it, a second opening of the menu
    // would make one request add the effect twice. The connection outlives the closing of the
    // menu, which is why the handler checks the host.
    connect(menu, &AddEffectMenu::AddEffectRequested, this, &GroupedEffectComponent::HandleAddEffectRequested);
    // Read by DisposeComponent, which may hide the shared menu only while this card has it open.
    isAddEffectMenuOurs = true;
    if (CustomFlyout* flyout = menu->Flyout())
        connect(flyout, &CustomFlyout::Closed, this, [this] { isAddEffectMenuOurs = false; }, Qt::SingleShotConnection);
    menu->ShowAt(*addEffectButton, this);
}

void GroupedEffectComponent::HandleAddEffectRequested(const EffectDataPtr& effect,
                                                      const GroupedSavedEffectDataPtr& saved,
                                                      GroupedSavedEffectDataSource source, bool ungroup,
                                                      bool choosePosition) {
    if (const std::shared_ptr<EffectListComponentCache>& cache = effectListView->Cache();
        cache && cache->SharedAddEffectMenu) {
        if (cache->SharedAddEffectMenu->Host() != this)
            return; // Another card or the panel has opened it since.
        cache->SharedAddEffectMenu->Hide();
    }
    EffectRootViewModel* root = RootViewModel();
    // Asked again here, since the root may have been disabled or put into select mode between the
    // opening of the menu and the arrival of the effect.
    if (root && (!root->AreEffectsEnabled() || root->IsInSelectEffectMode()))
        return;
    const std::shared_ptr<GroupedEffectData> group = Group();
    if (!group || !effect)
        return;
    // The effect is parked on the root and nothing is added yet; the root's signal then brings up
    // the cancel row and the list's insert mode. An empty group, or a card without a root, goes
    // straight on to AddEffect.
    if (choosePosition && root && !group->EffectList().empty()) {
        root->SetEffectToInsert(
            std::make_shared<EffectToInsertData>(EffectToInsertData{group, effect, saved, source, ungroup}));
        return;
    }
    AddEffect(effect, saved, source, ungroup, nullptr, true);
}

void GroupedEffectComponent::AddEffect(const EffectDataPtr& effect, const GroupedSavedEffectDataPtr& saved,
                                       GroupedSavedEffectDataSource source, bool ungroup, const IEffectData* reference,
                                       bool after) {
    const std::shared_ptr<GroupedEffectData> group = Group();
    // If the manager refuses the effect, no signal is sent and the group does not count as
    // changed.
    if (!group || !GroupedEffectManager::AddEffect(group.get(), effect, reference, after))
        return;
    auto added = std::dynamic_pointer_cast<GroupedEffectData>(effect);
    // The group goes in whole and is dissolved afterwards, so the manager ungroups something that
    // already has its place in this group.
    if (ungroup && added)
        GroupedEffectManager::UngroupGroupedEffect(group.get(), added.get());
    const QPointer self(this);
    const SessionSettings* settings = RootViewModel() ? RootViewModel()->Settings() : nullptr;
    // The initial collapse and the link are handed to the nested list before EffectListUpdated
    // goes out, so that they are in place for whatever the signal sets off. An ungrouped effect
    // gets neither, as its card would not exist.
    if (added && !ungroup && saved && settings &&
        GroupedSavedEffectHelperWithUI::IsAddedCollapsed(source, settings->EffectsSettings.SavedEffectGroupExpandState))
        effectListView->SetInitialCollapsed(*added, true);
    if (added && !ungroup && saved && source != SavedEffectSourceNone)
        effectListView->SetInitialAssociation(*added, {saved, source});
    Q_EMIT EffectListUpdated(this, effect->CanHaveAssets(true));
    // A slot of the signal may have deleted this card, and the member call below would then touch
    // freed memory.
    if (self)
        UpdateAssociatedSavedEffectDataReset(true);
}

// The saved group

void GroupedEffectComponent::SetAssociatedSavedEffectData(GroupedSavedEffectDataPtr saved,
                                                          GroupedSavedEffectDataSource source,
                                                          bool updateNameWhenLastSaved) {
    associatedSavedEffectData = std::move(saved);
    // A link to nothing gets the source none, whatever the caller passed.
    associatedSource = associatedSavedEffectData ? source : SavedEffectSourceNone;
    if (updateNameWhenLastSaved)
        if (const std::shared_ptr<GroupedEffectData> group = Group())
            groupedEffectNameWhenLastSaved = group->Name;
    // A new link starts as unchanged, so reset stays disabled until the next edit.
    UpdateAssociatedSavedEffectDataReset(false);
    const QPointer self(this);
    Q_EMIT EffectComponentSavedStateUpdateRequested(this);
    if (self)
        Q_EMIT AssociatedSavedEffectDataChanged(this);
}

// Recomputes whether reset is offered and enabled. True or false sets the changed flag, nullopt
// keeps it. Linked and then edited: offered and enabled. Linked but untouched: offered and
// disabled. Not linked: the flag falls back to false even when true is passed, so an old edit does
// not count against a later link.
void GroupedEffectComponent::UpdateAssociatedSavedEffectDataReset(std::optional<bool> changed) {
    const bool canReset = EffectData() && associatedSavedEffectData && associatedSource != SavedEffectSourceNone;
    viewModel->SetCanResetToSavedVersion(canReset);
    if (canReset) {
        if (changed)
            hasEffectDataChangedFromSavedVersion = *changed;
    } else {
        hasEffectDataChangedFromSavedVersion = false;
    }
    viewModel->SetResetToSavedVersionIsEnabled(canReset && hasEffectDataChangedFromSavedVersion);
}

void GroupedEffectComponent::HandleSavedEffectReplaced(const GroupedSavedEffectDataPtr& replacement,
                                                       const GroupedSavedEffectDataPtr& replaced) {
    // Only a link into the library follows the library. The test for disposal is needed although
    // DisposeComponent disconnects, because a queued call that was already posted is still
    // delivered.
    if (IsDisposed() || !associatedSavedEffectData || associatedSavedEffectData != replaced ||
        associatedSource != SavedEffectSourceFromSavedEffectList)
        return;
    // A removal comes as a replacement by none: the link goes.
    SetAssociatedSavedEffectData(replacement, replacement ? associatedSource : SavedEffectSourceNone, false);
}

void GroupedEffectComponent::LoadFromEffectComponentSavedStateInternal(const EffectComponentSavedStateBase& state) {
    if (const auto* grouped = dynamic_cast<const GroupedEffectComponentSavedState*>(&state)) {
        associatedSavedEffectData = grouped->AssociatedSavedEffectData;
        associatedSource = associatedSavedEffectData ? grouped->AssociatedSavedEffectDataSource : SavedEffectSourceNone;
        // Only the link is restored from the state, so nullopt leaves the changed flag as it
        // stands.
        UpdateAssociatedSavedEffectDataReset(std::nullopt);
    }
}

// The counterpart of loading: writes the same two values, and leaves a state of another type
// alone.
void GroupedEffectComponent::UpdateEffectComponentSavedStateInternal(EffectComponentSavedStateBase& state) const {
    if (auto* grouped = dynamic_cast<GroupedEffectComponentSavedState*>(&state)) {
        grouped->AssociatedSavedEffectData = associatedSavedEffectData;
        grouped->AssociatedSavedEffectDataSource = associatedSource;
    }
}

Task<> GroupedEffectComponent::Save() {
    const std::shared_ptr<GroupedEffectData> group = Group();
    // isSaving keeps a second save from opening another dialog while the first waits. Each later
    // exit on which the card still exists has to clear it, or the group could not be saved again.
    if (!UIManager() || !group || isSaving)
        co_return;
    moreActionsFlyout->Hide();
    isSaving = true;
    const QPointer self(this);
    GroupedSavedEffectDataPtr toOverwrite;
    // Whether the group is still listed is known only once the library is read.
    co_await SavedEffectsManager::AppManager().EnsureLoaded();
    if (!self)
        co_return;
    if (associatedSavedEffectData && associatedSource == SavedEffectSourceFromSavedEffectList) {
        const GroupedSavedEffectList listed = SavedEffectsManager::AppManager().GetSavedEffectList();
        // The saved group has been taken out of the library meanwhile, so the link is dropped and
        // there is nothing to offer for overwriting.
        if (std::ranges::none_of(listed,
                                 [&](const GroupedSavedEffectPtr& p) { return p == associatedSavedEffectData; }))
            associatedSavedEffectData = nullptr;
        else
            toOverwrite = associatedSavedEffectData;
    }
    QString proposed = group->Name;
    // Prefers the library's name as long as the group was not renamed since the last save. Linked
    // to "Warm" while the group was and still is called "Group 1", "Warm" is proposed; after
    // renaming the group to "Cold", "Cold" is.
    if (toOverwrite && !toOverwrite->Name.isEmpty() && group->Name == groupedEffectNameWhenLastSaved)
        proposed = toOverwrite->Name;
    const std::optional<GroupedSavedEffectHelperWithUI::SaveGroupChoice> choice =
        co_await GroupedSavedEffectHelperWithUI::AskSaveGroupedEffect(UIManager(), proposed,
                                                                      toOverwrite ? toOverwrite->Name : QString());
    // The dialog can stay open for long: by now the card may be gone, disposed or showing another
    // group, and the answer belongs to the old one.
    if (!self || !choice || IsDisposed() || Group() != group) {
        if (self)
            isSaving = false;
        co_return;
    }
    auto saved = std::dynamic_pointer_cast<GroupedSavedEffectData>(CreateSavedEffectDataFromEffectData(*group));
    if (!saved) {
        isSaving = false;
        co_return;
    }
    saved->Name = choice->Name;
    // Null stands for a new entry, which is what the user gets when not choosing to overwrite.
    const GroupedSavedEffectDataPtr replaced = choice->Overwrite ? toOverwrite : nullptr;
    const bool ok = co_await GroupedSavedEffectHelperWithUI::SaveGroupedSavedEffectData(saved, replaced, UIManager());
    if (!self)
        co_return;
    isSaving = false;
    // After a failed save the former link stays as it was.
    if (!ok || IsDisposed())
        co_return;
    // The library gives a replacement the identity of what it replaced.
    SetAssociatedSavedEffectData(saved, SavedEffectSourceFromSavedEffectList, true);
}

// Writes a copy out and leaves the link and the changed flag untouched: a file is not a version
// the group can go back to.
Task<> GroupedEffectComponent::SaveToFile() {
    const std::shared_ptr<GroupedEffectData> group = Group();
    if (!UIManager() || !group)
        co_return;
    moreActionsFlyout->Hide();
    auto saved = std::dynamic_pointer_cast<GroupedSavedEffectData>(CreateSavedEffectDataFromEffectData(*group));
    if (saved)
        co_await GroupedSavedEffectHelperWithUI::SaveGroupedSavedEffectDataToFile(saved, UIManager(), nameButton);
}

Task<> GroupedEffectComponent::ResetToSavedVersion() {
    const std::shared_ptr<GroupedEffectData> group = Group();
    // Held in a local, as the member may be relinked or cleared during the wait.
    const GroupedSavedEffectDataPtr saved = associatedSavedEffectData;
    if (!group || !saved)
        co_return;
    moreActionsFlyout->Hide();
    const QPointer self(this);
    const EffectDataPtr made = co_await GroupedSavedEffectHelperWithUI::CreateEffectFromSavedEffectWithUI(
        UIManager(), saved, associatedSource == SavedEffectSourceFromSavedEffectList);
    auto source = std::dynamic_pointer_cast<GroupedEffectData>(made);
    if (!self || !source || IsDisposed() || Group() != group)
        co_return;
    // Refills the existing group object instead of swapping in the new one, so the card, its list
    // and whoever else holds the group keep a valid pointer.
    GroupedEffectManager::RepopulateGroupedEffect(group.get(), source.get());
    Q_EMIT EffectListUpdated(this, group->CanHaveAssets(true));
    if (!self)
        co_return;
    UpdateAssociatedSavedEffectDataReset(true);
    // The last call decides: the group now equals its saved version, so whatever the update has
    // marked as changed is taken back and reset is disabled.
    UpdateAssociatedSavedEffectDataReset(false);
}

// The card cannot dissolve its own group, since the effects have to move to the owner above; it
// asks the list it sits in.
void GroupedEffectComponent::Ungroup() {
    moreActionsFlyout->Hide();
    if (const std::shared_ptr<GroupedEffectData> group = Group())
        if (EffectListView* list = ParentList())
            list->RelayUngroupRequested(group);
}

// Selecting

void GroupedEffectComponent::ApplyCanSelectToList() {
    // Card selectable and not ticked: the children can be ticked. Card ticked, or not selectable:
    // they cannot, because a ticked group already stands for its contents.
    effectListView->ApplyCanSelect(CanSelect() && !SelectButton().isChecked());
}

void GroupedEffectComponent::SetCanSelect(bool value) {
    // The base goes first, because ApplyCanSelectToList reads the value it stores.
    EffectComponentBase::SetCanSelect(value);
    ApplyCanSelectToList();
}

void GroupedEffectComponent::ResetEffectsSelected() {
    EffectComponentBase::ResetEffectsSelected();
    effectListView->ResetEffectsSelected();
}

std::vector<EffectDataPtr> GroupedEffectComponent::GetEffectsSelected() const {
    // A selection found by the base ends the search, so a group and its own children are not
    // returned together.
    if (std::vector<EffectDataPtr> self = EffectComponentBase::GetEffectsSelected(); !self.empty())
        return self;
    if (!RootViewModel() || !RootViewModel()->IsInSelectEffectMode() || !CanSelect())
        return {};
    return effectListView->GetEffectsSelected();
}

void GroupedEffectComponent::DisposeComponent() {
    // The menu is shared, so it is hidden only if this card opened it; another card may be using
    // it now.
    if (isAddEffectMenuOurs)
        if (const std::shared_ptr<EffectListComponentCache>& cache = effectListView->Cache();
            cache && cache->SharedAddEffectMenu)
            cache->SharedAddEffectMenu->Hide();
    moreActionsFlyout->Hide();
    EffectComponentBase::DisposeComponent();
    effectListView->ClearEffectData();
    effectListView->SetRootViewModel(nullptr, false);
    effectListView->SetUIManager(nullptr, false);
    if (SavedEffectsStore* store = SavedEffectsStore::Registered())
        disconnect(store, nullptr, this, nullptr);
}

void GroupedEffectComponent::contextMenuEvent(QContextMenuEvent* event) {
    // The header is a direct child of the card, so its geometry and the event's position are in
    // the same coordinates. A click on the body opens nothing here.
    if (header->geometry().contains(event->pos()))
        ActionsBar().ShowMoreActionsAt(*this, event->pos());
}

} // namespace Vistaloom
