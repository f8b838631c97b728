/*
 * Builds a window's effects panel and keeps it in step with the file on screen. A card, menu or
 * button changes the chain in the workspace's effect manager and reports it to the workspace; view
 * updates lead back to LoadEffects and UpdateControls. The root view model holds the two waiting
 * states, ticking effects and choosing a place for a new one, and its signals switch the header.
 * Loading and control updates do nothing while the panel is closed, so OnOpened runs them afresh.
 * Effects whose cards do not exist yet are remembered, and opened or named on a full load.
 */
#include "Panels/Effects/EffectsPanel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Contracts/OverlayOptions.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/TabOrder.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/Separator.h"
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Effects/Masks/EffectMaskData.h"
#include "MediaSources/CustomBitmapImageSource.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EditorBase/EffectEditorRegistry.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EffectFixedOptionsView.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Panels/Effects/GroupedEffectManagerWithUI.h"
#include "Panels/Effects/GroupedSavedEffectHelperWithUI.h"
#include "Panels/Effects/RemoveAllEffectsDialog.h"
#include "Session/PhotoSession.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"
#include "SettingsPanelComponents/Rendering/ImageRenderingViewModelCommon.h"
#include "SettingsPanelComponents/Rows/StoreRows.h"
#include "SettingsPanelComponents/SettingsPages.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/Effects/BuiltInEffectAssetsManager.h"
#include "Storage/Effects/GroupedEffectManager.h"
#include "Workspace/Color/WorkspaceDisplayInfoManager.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Files/WorkspaceFileManager.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"
#include "Workspace/Histograms/WorkspaceImageHistogramManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Tools/WorkspaceEyeDropperProvider.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QVBoxLayout>

#include <array>

namespace Vistaloom {

namespace {

/// Below this width the commands of the header move into its menu.
constexpr double NarrowWidth = 349.0;

// Null counts as no effects, so callers can pass the manager's data or a file's saved data without
// testing it first.
bool HasEffects(const CombinedExtraEffectData* data) {
    return data && data->HasEffects(true, false);
}

/// Whether a file remembers effects or colour options.
bool RemembersEffects(const CustomFile& file) {
    // A file without saved properties remembers nothing. Colour options alone are enough for a
    // yes, even when no effect is saved with them.
    const CustomFileSavedProperties* saved = file.FindSavedProperties();
    return saved && (HasEffects(saved->CombinedExtraEffectData.get()) ||
                     (saved->EffectRelatedData && saved->EffectRelatedData->HasData()));
}

/// A heading that shows or hides what follows it. The chevron's description says what a click on it does. The row
/// is one stop for Tab: the heading, which says the same to the keys.
QWidget* Expander(const QString& title, QWidget* content, bool isOpen, const QString& show, const QString& hide) {
    auto* chevron = new IconButton(isOpen ? "chevron-down"_icon : "chevron-right"_icon, isOpen ? hide : show);
    chevron->SetSmall(true);
    chevron->setFocusPolicy(Qt::NoFocus);
    auto* heading = new LinkButton(title);
    heading->setAccessibleDescription(isOpen ? hide : show);
    content->setVisible(isOpen);
    // The content's visibility is the one state kept here. It flips first, and the icon and both
    // descriptions are then read from it, so chevron and heading agree whichever of them was
    // clicked.
    const auto toggle = [chevron, heading, content, show, hide] {
        content->setVisible(!content->isVisible());
        chevron->SetIcon(content->isVisible() ? "chevron-down"_icon : "chevron-right"_icon);
        chevron->SetDescription(content->isVisible() ? hide : show);
        heading->setAccessibleDescription(content->isVisible() ? hide : show);
    };
    // The content is the context object of both connections, so Qt drops them when it is deleted
    // and the toggle cannot run on a dead widget.
    QObject::connect(chevron, &IconButton::clicked, content, toggle);
    QObject::connect(heading, &LinkButton::clicked, content, toggle);
    return Group(Column({Row({chevron, heading, Stretch{}}), content}));
}

} // namespace

// A null `editors` is replaced by an empty registry, so the member is set in either case. The list
// is made without a parent and gets one in BuildBody, where it goes into the content column.
EffectsPanel::EffectsPanel(const WindowContext& context, std::shared_ptr<const EffectEditorRegistry> editors)
    : PanelBase(PanelType::EffectsPanel, "Effects", context.Workspace, context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      editors(editors ? std::move(editors) : std::make_shared<const EffectEditorRegistry>()),
      rootViewModel(new EffectRootViewModel(this)),
      eyeDropperProvider(std::make_unique<WorkspaceEyeDropperProvider>(workspace.Tools())),
      addEffectMenu(new AddEffectMenu(this)),
      list(new EffectListView),
      settingsViewModel(new SettingsViewModel(context, this)) {
    // The widgets are built before anything is connected, because the handlers below write to them
    // without testing for null.
    BuildHeader();
    BuildBody(context.Features);

    list->SetRootViewModel(rootViewModel);
    list->SetUIManager(&workspace);
    // The member is named through `this` because the constructor's parameter has the same name and
    // has already been moved from.
    list->SetEditors(this->editors);
    list->SetSharedAddEffectMenu(addEffectMenu);
    addEffectMenu->SetRootViewModel(rootViewModel);
    addEffectMenu->SetUIManager(&workspace);
    // Answers with the saved group that a group of the chain is linked to, found by the group's
    // address. The link is only looked up, so it stays in the manager. AddEffect puts it there
    // before it reports the new chain.
    list->SetAssociationSource([this](const GroupedEffectData& group) -> std::optional<EffectListAssociation> {
        const EffectManager::Associations& links = workspace.Effects().EffectManager().AssociatedGroupedSavedEffects();
        const auto found = links.find(&group);
        if (found == links.end())
            return std::nullopt;
        return EffectListAssociation{found->second.SavedEffectData, found->second.SavedEffectDataSource};
    });
    // The cards have already changed their effect when this arrives; the handler passes the news
    // on to the workspace. A change of the chain's structure takes the separate signal below.
    connect(list, &EffectListView::EffectUpdated, this,
            [this](bool loadAssets) { workspace.Effects().HandleEffectPropertiesUpdated(loadAssets, false, false); });
    connect(list, &EffectListView::EffectListUpdated, this,
            [this](bool loadAssets) { workspace.Effects().HandleEffectListUpdated(loadAssets, false); });
    connect(list, &EffectListView::RemoveEffectRequested, this,
            [this](const EffectDataPtr& effect, const std::shared_ptr<GroupedEffectData>& owner) {
                RemoveEffect(effect, owner);
            });
    connect(list, &EffectListView::InsertEffectRequested, this,
            [this](const EffectDataPtr& reference, bool after, const std::shared_ptr<GroupedEffectData>& owner) {
                // This copy of the pointer keeps the waiting effect alive when the view model lets
                // go of it two steps further on.
                const std::shared_ptr<EffectToInsertData> pending = rootViewModel->EffectToInsert();
                if (!pending)
                    return;
                // The waiting state ends before the effect is added. Its signal takes the
                // insertion places off the cards and restores the header, so the list update that
                // follows finds the panel in its normal state.
                rootViewModel->SetEffectToInsert(nullptr);
                AddEffect(pending->Effect, pending->AssociatedGroupedSavedEffect,
                          pending->AssociatedGroupedSavedEffectSource, pending->Ungroup, reference.get(), after, owner);
            });
    connect(list, &EffectListView::EffectIsSelectedChanged, this, [this] {
        // Copying a mask needs one target, so the first tick completes the selection. When a group
        // is being made, ticks just gather until Done or Group all is clicked.
        if (rootViewModel->SelectEffectMode() == SelectEffectMode::Single)
            CompleteSelectEffects();
    });
    connect(addEffectMenu, &AddEffectMenu::AddEffectRequested, this, &EffectsPanel::HandleAddEffectRequested);

    connect(rootViewModel, &EffectRootViewModel::SelectEffectModeChanged, this, &EffectsPanel::UpdateControls);
    // Runs when a place starts to be awaited and again when that ends. The root list offers its
    // places only for an insertion at the top level; one that waits for a place inside a group
    // leaves the panel's list and header as they are.
    connect(rootViewModel, &EffectRootViewModel::EffectToInsertChanged, this, [this] {
        list->SetIsInInsertEffectMode(IsTopLevelInsertionPending());
        UpdateControls();
    });
    connect(rootViewModel, &EffectRootViewModel::IsCreateGroupButtonEnabledChanged, this,
            &EffectsPanel::UpdateControls);
    connect(rootViewModel, &EffectRootViewModel::UpdateSessionSettingsRequested, this,
            [this](const SessionSettings& settings) {
                // Only the saved session part is replaced in a copy of the settings, so the other
                // application settings are stored as they were.
                AppSettings changed = workspace.SettingsManager().CloneSettings();
                changed.SavedSessionSettings = settings;
                workspace.SettingsManager().SaveSettings(std::move(changed));
            });
    connect(rootViewModel, &EffectRootViewModel::SetEffectsVisibilityRequested, this,
            [this](bool visible) { workspace.Effects().SetEffectsVisibility(visible, true); });
    connect(rootViewModel, &EffectRootViewModel::CopyEffectMaskToOtherEffectRequested, this,
            &EffectsPanel::StartCopyEffectMask);
    connect(rootViewModel, &EffectRootViewModel::ShowInFolderRequested, this,
            [this](const std::filesystem::path& file) { workspace.Files().ShowInFolder(file.parent_path(), {file}); });
    // The mask editor takes the panel's place, and gives it back as it closes.
    connect(rootViewModel, &EffectRootViewModel::EditEffectMaskRequested, this,
            [this](const EffectDataPtr& effect, const std::function<void()>& completion) {
                // Without an effect, or where masks are not possible, the panel stays open, as the
                // steps that hide it come after this test.
                if (!effect || !IEffectData::CanHaveEffectMask())
                    return;
                (void)workspace.Layout().DeferMainImageContainerOuterSizeUpdateUntilNextTick();
                workspace.TogglePanel(PanelType::EffectsPanel,
                                      {.ShowOrHide = false, .HideOthers = true, .HideFlyouts = true});
                const SessionSettings& settings = workspace.Settings();
                EffectMaskOverlayOptions options;
                options.EffectData = effect;
                options.DoNotOverlapImage = settings.PanelsDoNotOverlapImageAll ||
                                            settings.PanelsDoNotOverlapImage.contains(PanelType::EffectsPanel);
                // The callback holds the workspace and the completion, not the panel, so bringing
                // the panel back does not depend on this object.
                options.CloseCallback = [workspace = &workspace, completion](bool kept) {
                    workspace->TogglePanel(PanelType::EffectsPanel,
                                           {.ShowOrHide = true, .HideOthers = true, .HideFlyouts = true});
                    // The completion runs only when the mask was kept; a cancelled edit just
                    // brings the panel back.
                    if (kept && completion)
                        completion();
                };
                workspace.UI().ToggleOverlay(OverlayType::EffectMask, {.ShowOrHide = true,
                                                                       .HideOthers = true,
                                                                       .HideFlyouts = true,
                                                                       .OverlayOptions = std::move(options)});
            });

    WorkspaceCurrentEffectsManager& effects = workspace.Effects();
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, &EffectsPanel::HandleViewUpdated);
    connect(&workspace.Media(), &WorkspaceCurrentMediaManager::CurrentlyVisibleMediaChanged, this,
            [this](const CurrentlyVisibleMediaChangedArgs& args) {
                // Other changes of the visible media leave the image target alone. A new source
                // for the same file does count, as the target is taken from the source.
                if (args.NewFile != args.OldFile || args.NewMediaSource != args.OldMediaSource)
                    UpdateEffectsImageTarget();
            });
    connect(&workspace.SettingsManager(), &IWindowSettings::SettingsChanged, this, [this] {
        rootViewModel->HandleSessionSettingsChanged(
            &workspace.Settings(), &workspace.SettingsManager().SavedAppSettings().SavedSessionSettings);
    });
    connect(&effects, &WorkspaceCurrentEffectsManager::AreEffectsVisibleChanged, this, [this] {
        rootViewModel->HandleAreEffectsVisibleChanged(workspace.Effects().AreEffectsVisible());
        UpdateControls();
    });
    // An effect that was just added may have no card yet. It then waits in `effectsToExpand`,
    // which the next full load empties.
    connect(&effects, &WorkspaceCurrentEffectsManager::ExpandEffectRequested, this, [this](const EffectDataPtr& e) {
        if (!list->ExpandEffect(e.get()))
            effectsToExpand.push_back(e);
    });

    // The connections above report later changes only, so the view model is given the present
    // settings, visibility and display here.
    rootViewModel->HandleSessionSettingsChanged(&workspace.Settings(),
                                                &workspace.SettingsManager().SavedAppSettings().SavedSessionSettings);
    rootViewModel->SetUICoreViewModel(&workspace.Shell());
    rootViewModel->HandleAreEffectsVisibleChanged(effects.AreEffectsVisible());
    rootViewModel->SetDisplayInfo(&workspace.Display().DisplayInfo());
    rootViewModel->SetEyeDropperProvider(eyeDropperProvider.get());
    // The picture's histogram, for the levels and curves editors.
    WorkspaceImageHistogramManager& histograms = workspace.Histograms();
    // Asks for the visible file at each call and does not hold on to one, so the answer follows
    // the file on screen. With no file it is null.
    rootViewModel->SetImageHistogramSource(histograms.ImageHistogramManager(), [this]() -> EffectSnapshotPtr {
        const CustomFilePtr& file = workspace.Media().CurrentlyVisibleFile();
        return file ? workspace.Histograms().GetImageHistogramManagerExtraImageProperties(*file) : nullptr;
    });
    connect(&histograms, &WorkspaceImageHistogramManager::ExtraImagePropertiesChanged, rootViewModel,
            &EffectRootViewModel::ImageHistogramManagerExtraImagePropertiesChanged);
    UpdateEffectsImageTarget();
}

EffectsPanel::~EffectsPanel() {
    list->ClearEffectData();
    // The cards go while the panel is whole: a card's menu that is open closes as they go, and gives the keys back to
    // the control that had them before it opened, which must not be one that the panel is already taking down.
    delete list;
}

// Building

void EffectsPanel::BuildHeader() {
    // BuildHeader makes three groups of controls: the normal commands, the ones for ticking
    // effects, and the one for choosing a place. UpdateControls decides which of them show.
    effectsToggle = new IconButton("eye"_icon, "Show the effects on the image");
    effectsToggle->setCheckable(true);
    // Listens to clicks and not to changes of the checked state: Qt sends no click when
    // UpdateControls calls setChecked, so showing the state does not set it again.
    connect(effectsToggle, &IconButton::clicked, this,
            [this](bool checked) { workspace.Effects().SetEffectsVisibility(checked, true); });
    addEffectButton = new LinkButton("Add effect");
    connect(addEffectButton, &LinkButton::clicked, this, [this] {
        // Opening the menu gives up an effect that still waits for its place, so that at most one
        // is pending.
        CancelInsertEffect();
        // The menu is told whether there is anything to place an effect beside.
        addEffectMenu->SetCanInsertEffect(HasEffects(workspace.Effects().EffectManager().Data().get()));
        // Remembers the file for which the menu was opened. HandleAddEffectRequested drops a
        // choice that arrives after another file has come on screen.
        menuFile = workspace.Media().CurrentlyVisibleFile();
        // The panel names itself as the menu's host. The group cards open the same menu for
        // themselves, and HandleAddEffectRequested tells the two cases apart by the host.
        addEffectMenu->ShowAt(*addEffectButton, this);
    });
    createGroupLink = new LinkButton("Create group");
    connect(createGroupLink, &LinkButton::clicked, this, &EffectsPanel::StartCreateGroup);
    moreActionsButton = new IconButton("three-dots"_icon, "More actions");
    // The flyout is built once and kept, so the rows that UpdateControls and UpdateControlsLayout
    // change stay the same objects.
    moreActionsFlyout = BuildMoreActions()->MakeFlyout(this);
    connect(moreActionsButton, &IconButton::clicked, this, [this] {
        CancelInsertEffect();
        moreActionsFlyout->ShowAt(*moreActionsButton);
    });
    effectActionsPanel = Group(Row({effectsToggle, addEffectButton, createGroupLink, Stretch{}, moreActionsButton}));

    auto* done = new LinkButton("Done");
    // It makes the group at once, as Done does once every card is ticked: a user who read "Select all" clicked on
    // where Done had been.
    auto* all = new LinkButton("Group all");
    all->setToolTip("Put every effect into the new group");
    auto* cancelSelect = new LinkButton("Cancel");
    connect(done, &LinkButton::clicked, this, &EffectsPanel::CompleteSelectEffects);
    connect(all, &LinkButton::clicked, this, [this] {
        // Ticking every card makes sense for a new group alone. In the mode that copies a mask,
        // one effect is wanted.
        if (rootViewModel->SelectEffectMode() != SelectEffectMode::Multiple)
            return;
        list->SetAllEffectsAreSelected();
        CompleteSelectEffects();
    });
    connect(cancelSelect, &LinkButton::clicked, this, &EffectsPanel::CancelSelectEffects);
    selectEffectDoneButton = done;
    selectEffectAllButton = all;
    selectEffectActionsPanel = Group(Column({new Label("Tick the effects, then choose Done.", TextRole::Quiet),
                                             Row({done, all, cancelSelect, Stretch{}})}));

    auto* cancelInsert = new LinkButton("Cancel");
    connect(cancelInsert, &LinkButton::clicked, this, &EffectsPanel::CancelInsertEffect);
    insertEffectActionsPanel =
        Group(Column({new Label("Choose where it goes: above or below an effect.", TextRole::Quiet),
                      Row({cancelInsert, Stretch{}})}));

    AddHeader(Group(Column({effectActionsPanel, selectEffectActionsPanel, insertEffectActionsPanel})));
}

// The order of the Tab stops is put right at the moment when Tab is pressed, and so covers cards
// made since the last time.
bool EffectsPanel::focusNextPrevChild(bool next) {
    // The cards join the panel as they come, after the sections below them.
    PutTabStopsInScreenOrder(std::array{effectsContentPanel});
    return PanelBase::focusNextPrevChild(next);
}

FlyoutMenu* EffectsPanel::BuildMoreActions() {
    auto* menu = new FlyoutMenu;
    // The same command as the link in the header. UpdateControlsLayout shows one of the two
    // according to the panel's width, and UpdateControls enables them together.
    createGroupMenuRow = menu->AddCommand("collection"_icon, "Create group", [this] { StartCreateGroup(); });
    menu->AddCommand("x-square"_icon, "Remove all effects", [this] { RemoveAllEffects(); });
    texturesMenu = new FlyoutMenu;
    menu->AddSubMenu("image"_icon, "Open a built-in texture", texturesMenu);
    // However the sub-menu opens, on a rest of the pointer or on a click, it lists the textures.
    connect(CustomFlyout::Containing(texturesMenu), &CustomFlyout::Opening, this, [this] { LoadBuiltInTextures(); });
    menu->AddSeparator();
    menu->AddCommand("gear"_icon, "More settings", [this] {
        Close();
        ShowSettingsSection(workspace, SettingsPanelSection::Effects);
    });
    return menu;
}

void EffectsPanel::BuildBody(const FeatureRegistry& features) {
    notSupportedMessageText = new Label;
    auto* switchRenderMode = new LinkButton("Use the color-managed render mode");
    // Changes the render mode of this window's session and saves it. UpdateControls offers this
    // button only while that mode is something else.
    connect(switchRenderMode, &LinkButton::clicked, this, [this] {
        AppSettings settings = workspace.SettingsManager().CloneSettings();
        settings.SavedSessionSettings.ImageRenderMode = CustomImageRenderMode::CanvasBitmap;
        workspace.SettingsManager().SaveSettings(std::move(settings));
    });
    switchRenderModePanel = Group(Column(
        {new Label("Effects need the color-managed render mode, which this window does not use.", TextRole::Quiet),
         Row({switchRenderMode, Stretch{}})}));
    notSupportedPanel = Group(Column({notSupportedMessageText, switchRenderModePanel}));
    Body().addWidget(notSupportedPanel);

    emptyText = new Label("This file has no effects.", TextRole::Quiet);
    fixedOptions = new EffectFixedOptionsView(workspace, features);

    // The settings that decide which effects a file gets, as in the settings panel.
    auto* form = new SettingsForm(*settingsViewModel, FormStyle::Menu);
    using E = EffectsSettings;
    form->Group(SettingsGroup::RememberEffects, "Remember effects")
        .Check(&E::RememberEffects, "Show a file's effects again when you come back to it");
    form->Group(SettingsGroup::KeepEffects, "Keep effects")
        .Check(&E::KeepEffects, "Carry the effects over to a file that has none of its own");
    // The settings that the defaults row at the end acts on. A row added to this form needs its
    // group here too, or Set as defaults and Reset would pass it by.
    SettingsGroups groups;
    for (const SettingsGroup group :
         {SettingsGroup::RememberEffects, SettingsGroup::KeepEffects, SettingsGroup::ImageProcessingColorSpace,
          SettingsGroup::ImageProcessingBufferPrecision})
        groups.Set(group);
    // The row for the starting effect depends on what is registered for it. Without such rows its
    // heading is left out, and its group is not added to those that the defaults row resets.
    if (HasStoreRows(SettingsGroup::InitialEffect)) {
        form->Group(SettingsGroup::InitialEffect, "Start every image with a saved effect");
        AddStoreRows(*form, SettingsGroup::InitialEffect);
        groups.Set(SettingsGroup::InitialEffect);
    }
    using S = SessionSettings;
    form->Group(SettingsGroup::ImageProcessingColorSpace, "Working color space")
        .Choice(&S::ImageProcessingColorSpaceWithExtra,
                ImageRenderingViewModelCommon::GetImageProcessingColorSpaceItems());
    form->Group(SettingsGroup::ImageProcessingBufferPrecision, "Working precision")
        .Choice(&S::ImageProcessingBufferPrecision,
                ImageRenderingViewModelCommon::GetImageProcessingBufferPrecisionItems());
    // The one defaults row: what this window has changed can become every window's, or go back to the factory's.
    auto* makeDefault = new LinkButton("Set as defaults");
    auto* reset = new LinkButton("Reset");
    // The groups are captured by value, because the local set is gone by the time a button is
    // clicked.
    connect(makeDefault, &LinkButton::clicked, this, [this, groups] { settingsViewModel->MakeDefault(groups); });
    connect(reset, &LinkButton::clicked, this, [this, groups] { settingsViewModel->Reset(groups); });
    QWidget* defaults = Group(Row({makeDefault, reset, Stretch{}}));
    form->layout()->addWidget(defaults);
    // Hiding the row hides both buttons, so Set as defaults shows only when there is something to
    // reset and the values can become defaults.
    form->OnRefresh([this, makeDefault, defaults, groups](const AppSettings&) {
        makeDefault->setVisible(settingsViewModel->CanMakeDefault(groups));
        defaults->setVisible(settingsViewModel->CanReset(groups));
    });

    // The list and the words for an empty chain sit next to each other because LoadEffects shows
    // one and hides the other. UpdateControls hides this whole column when the file cannot have
    // effects.
    effectsContentPanel = Group(Column(
        {list, emptyText, new Separator,
         Expander("Color options of this file", fixedOptions, false, "Show advanced options", "Hide advanced options"),
         new Separator,
         Expander("Effect settings", form, false, "Show the effect settings", "Hide the effect settings")}));
    Body().addWidget(effectsContentPanel);
    Body().addStretch();
}

// Opening and refreshing

void EffectsPanel::OnOpened() {
    // View updates are ignored while the panel is closed, so everything they would have refreshed
    // is loaded here. The panel must already count as open, since LoadEffects and both control
    // updates return at once otherwise. The load is a full one, which also opens the cards asked
    // for in the meantime.
    LoadEffects(true);
    UpdateControls();
    UpdateControlsLayout();
    fixedOptions->LoadFromEffectManager();
    rootViewModel->SetIsEffectsPanelOpen(true);
}

void EffectsPanel::OnClosed() {
    // Neither waiting state outlives the panel's closing, so it comes back with its normal
    // commands and no ticks or insertion places left on the cards.
    CancelSelectEffects();
    CancelInsertEffect();
    rootViewModel->SetIsEffectsPanelOpen(false);
}

void EffectsPanel::resizeEvent(QResizeEvent* event) {
    // The width decides where the Create group command goes, so it is checked again after each
    // resize.
    PanelBase::resizeEvent(event);
    UpdateControlsLayout();
}

// Refreshes just the parts that an update concerns. A change of effect properties, for example,
// reloads the colour options and the cards' values but leaves the header alone, while a new chain
// refreshes the header as well.
void EffectsPanel::HandleViewUpdated(ViewUpdates updates) {
    if (!IsOpen())
        return;
    using enum ViewUpdateType;
    if (updates.Concerns({Settings, Session, ViewMode, EffectList}))
        UpdateControls();
    if (updates.Concerns({Settings, Session, ViewMode, CurrentFileDisplaySettings, EffectList, EffectProperties}))
        fixedOptions->LoadFromEffectManager();
    // Only a change of the list makes this a full load. After a mere change of values, the effects
    // waiting to be opened or named go on waiting.
    if (updates.Concerns({EffectProperties, EffectList}))
        LoadEffects(updates.Concerns({EffectList}));
    // Loading a chain's assets sets the failure flags of its files, which the editors show. The load may end while
    // an editor's own edit is still being reported, when the cards would not load again: so they load after it.
    if (updates.Concerns({EffectAssets}))
        QMetaObject::invokeMethod(this, [this] { LoadEffects(false); }, Qt::QueuedConnection);
    // A new frame or playback state can change the picture that the editors work on without any
    // change to the chain.
    if (updates.Concerns({Frame, MediaPlaybackState, Settings}))
        UpdateEffectsImageTarget();
}

// Brings the list in line with the manager's chain. With `full` it also opens the cards that were
// asked for and starts the naming of a new group.
void EffectsPanel::LoadEffects(bool full) {
    // A call that arrives while a load is running is dropped and not queued. Showing the list and
    // making cards can send signals that lead back here.
    if (!IsOpen() || std::exchange(isLoadingEffects, true))
        return;
    EffectManager& manager = workspace.Effects().EffectManager();
    const CombinedExtraEffectData* data = manager.Data().get();
    const bool hasChain = data && data->EffectChainData && data->EffectChainData->HasEffects();
    // The store for card states is made only for a chain with effects, so a file without any gets
    // no extra state just because the panel was opened.
    if (hasChain) {
        if (!manager.ExtraState)
            manager.ExtraState = std::make_shared<EffectsExtraState>();
        if (!manager.ExtraState->EffectComponentSavedStateMap)
            manager.ExtraState->EffectComponentSavedStateMap.emplace();
    }
    // The states come before the update below, so that cards made by it can start as they were
    // left. A null state, as for a file without effects, keeps none.
    list->SetExtraState(manager.ExtraState);
    rootViewModel->SetHasEffects(hasChain);
    // An empty chain's list takes no room: the words that say so stand where its first card would. The list shows
    // before it loads, as the cards it makes depend on what is in view.
    list->setVisible(hasChain);
    // Passing null empties the list, which happens when the file has no effect data or no chain.
    list->UpdateEffectDataAndProperties(data && data->EffectChainData ? data->EffectChainData->RootGroupedEffect
                                                                      : nullptr);
    emptyText->setVisible(!hasChain);
    // Both waiting requests are taken out of their members before they are carried out. Each is
    // tried once here; one whose card still does not exist is not put back.
    if (full) {
        // The links of saved groups wait in the manager until their rows exist; there are no saved-group cards yet
        // that could take them, so the manager keeps them.
        for (const EffectDataPtr& effect : std::exchange(effectsToExpand, {}))
            list->ExpandEffect(effect.get());
        // Naming comes after the cards have been opened, so the editor appears on a card that is
        // already in its final state.
        if (const EffectDataPtr group = std::exchange(groupToName, nullptr))
            list->ShowEditName(group.get());
    }
    isLoadingEffects = false;
}

void EffectsPanel::UpdateControls() {
    // Setting the controls and the view model below can send signals that are connected to this
    // method. The flag stops such a nested call, and the outer one finishes the work.
    if (!IsOpen() || std::exchange(isUpdatingControls, true))
        return;
    const WorkspaceCurrentEffectsManager& effects = workspace.Effects();
    const bool visible = effects.AreEffectsVisible();
    effectsToggle->setChecked(visible);
    effectsToggle->SetIcon(visible ? "eye"_icon : "eye-slash"_icon);
    effectsToggle->SetDescription(visible ? "Hide the effects on the image" : "Show the effects on the image");

    const CustomMediaSourcePtr& source = effects.CurrentlyVisibleMediaSource();
    const bool isCanvas = qobject_cast<const CustomCanvasBitmapSource*>(source.get()) != nullptr;
    // Effects need a canvas source. With no file on screen the panel also shows its normal
    // content, so that an empty window does not claim that something is unsupported.
    const bool isPossible = isCanvas || !workspace.Media().CurrentlyVisibleFile();
    notSupportedPanel->setVisible(!isPossible);
    effectsContentPanel->setVisible(isPossible);
    if (!isPossible) {
        // The switch is offered where it can help: the picture has a bitmap source and the window
        // is in another mode than the canvas one. In other cases the words about videos or the
        // current file show instead. A video without a bitmap source, for instance, gets the
        // message and no button.
        const bool offersRenderMode = qobject_cast<const CustomBitmapImageSource*>(source.get()) &&
                                      workspace.Settings().ImageRenderMode != CustomImageRenderMode::CanvasBitmap;
        switchRenderModePanel->setVisible(offersRenderMode);
        const CustomFilePtr& file = workspace.Media().CurrentlyVisibleFile();
        notSupportedMessageText->setVisible(!offersRenderMode);
        notSupportedMessageText->setText(file && file->IsVideo() ? "Videos do not support effects"
                                                                 : "Effects are not supported for the current file");
    }
    // Stricter than the test for showing the content: without a canvas source, or in the grid
    // view, the list may be on screen but effects are not enabled. AddEffect relies on this too.
    rootViewModel->SetAreEffectsEnabled(isCanvas && workspace.CurrentViewMode() != UIMediaViewModeOption::Grid);

    const SelectEffectMode mode = rootViewModel->SelectEffectMode();
    const bool inserting = IsTopLevelInsertionPending();
    // The commands belong with the list: without it they have nothing to act on.
    effectActionsPanel->setVisible(isPossible && mode == SelectEffectMode::None && !inserting);
    selectEffectActionsPanel->setVisible(isPossible && mode != SelectEffectMode::None);
    // Copying a mask completes on the first tick, so it needs neither Done nor Group all. Cancel
    // stays in both modes.
    selectEffectDoneButton->setVisible(mode == SelectEffectMode::Multiple);
    selectEffectAllButton->setVisible(mode == SelectEffectMode::Multiple);
    insertEffectActionsPanel->setVisible(isPossible && inserting);
    // Read after SetAreEffectsEnabled above, so that the buttons follow the state just set and not
    // the one before.
    const bool canModify = rootViewModel->IsModifyEffectListEffectEnabled();
    addEffectButton->setEnabled(canModify);
    createGroupLink->setEnabled(rootViewModel->IsCreateGroupButtonEnabled());
    createGroupMenuRow->setEnabled(rootViewModel->IsCreateGroupButtonEnabled());
    isUpdatingControls = false;
}

void EffectsPanel::UpdateControlsLayout() {
    if (!IsOpen())
        return;
    // At a width of 348 the command is in the menu, and from 349 on it is a link in the header. A
    // width of 0 does not count as narrow.
    const bool isNarrow = width() > 0 && width() < NarrowWidth;
    createGroupLink->setVisible(!isNarrow);
    createGroupMenuRow->setVisible(isNarrow);
}

void EffectsPanel::UpdateEffectsImageTarget() {
    rootViewModel->UpdateEffectsImageTarget(workspace.Media().CurrentlyVisibleMediaSource());
}

// True when an effect waits for a place in the root list. An owner that is null or the chain's
// root means the top level; any other group means that the place is chosen inside that group.
bool EffectsPanel::IsTopLevelInsertionPending() const {
    const auto& pending = rootViewModel->EffectToInsert();
    if (!pending)
        return false;
    const CombinedExtraEffectData* data = workspace.Effects().EffectManager().Data().get();
    return !pending->OwningGroupedEffect || (data && pending->OwningGroupedEffect.get() == data->Root());
}

// Adding

void EffectsPanel::HandleAddEffectRequested(const EffectDataPtr& effect, const GroupedSavedEffectDataPtr& saved,
                                            GroupedSavedEffectDataSource source, bool ungroup, bool choosePosition) {
    if (addEffectMenu->Host() && addEffectMenu->Host() != this)
        return; // A group's card has it open.
    // A saved group that took a while to make was meant for the file that was shown then.
    if (menuFile && menuFile != workspace.Media().CurrentlyVisibleFile())
        return;
    // The menu closes even if the next test then turns the effect down, as when effects are
    // disabled or a selection is under way.
    addEffectMenu->Hide();
    if (!rootViewModel->AreEffectsEnabled() || rootViewModel->IsInSelectEffectMode())
        return;
    const CombinedExtraEffectData* data = workspace.Effects().EffectManager().Data().get();
    // Choosing a place needs at least one effect to point at. In an empty chain the request falls
    // through and the effect is added at once.
    if (choosePosition && data && data->Root() && !data->Root()->EffectList().empty()) {
        // Nothing is added to the chain yet. The saved group, its source and the wish to ungroup
        // travel with the effect, and the click on a place hands them to AddEffect.
        rootViewModel->SetEffectToInsert(
            std::make_shared<EffectToInsertData>(EffectToInsertData{nullptr, effect, saved, source, ungroup}));
        return;
    }
    AddEffect(effect, saved, source, ungroup, nullptr, true);
}

// Puts an effect into the chain, making whatever part of the chain is missing, and then links a
// saved group or takes it apart. `reference` and `after` say where it goes within `owner`; without
// an owner it goes into the root.
void EffectsPanel::AddEffect(EffectDataPtr effect, GroupedSavedEffectDataPtr saved, GroupedSavedEffectDataSource source,
                             bool ungroup, const IEffectData* reference, bool after,
                             const std::shared_ptr<GroupedEffectData>& owner) {
    // Checked again here, because an effect may have waited for its place while the file or the
    // view changed.
    if (!effect || !workspace.Media().CurrentlyVisibleFile() || !rootViewModel->AreEffectsEnabled())
        return;
    EffectManager& manager = workspace.Effects().EffectManager();
    std::shared_ptr<CombinedExtraEffectData> data = manager.Data();
    // Existing data is changed in place. Data made here is unknown to the manager and has to be
    // handed over before the effect goes in.
    const bool isNew = !data;
    if (isNew)
        data = std::make_shared<CombinedExtraEffectData>();
    if (!data->EffectChainData)
        data->EffectChainData = std::make_shared<EffectChainData>();
    if (!data->EffectChainData->RootGroupedEffect)
        data->EffectChainData->RootGroupedEffect = std::make_shared<GroupedEffectData>();
    // The owner comes from a card and may have left the chain since. If the present root does not
    // contain it, the effect goes into the root. From here on `root` names the group that receives
    // the effect, which need not be the chain's root.
    GroupedEffectData* root = owner && GroupedEffectHelper::GroupedEffectContainsRecursive(data->Root(), owner.get())
                                  ? owner.get()
                                  : data->Root();
    if (isNew) {
        manager.SetData(data, false, true);
        manager.SetAssetLoader(nullptr);
    }
    // A refusal ends the method before any link is made or any change reported.
    if (!GroupedEffectManager::AddEffect(root, effect, reference, after))
        return;
    // Null for an effect that is not a group, which makes both branches below pass it by, even if
    // `ungroup` or `saved` is set.
    auto group = std::dynamic_pointer_cast<GroupedEffectData>(effect);
    // The group has to be in the chain before it can be taken apart there. As its parts stay and
    // the group goes, no link to the saved group is made.
    if (ungroup && group)
        GroupedEffectManager::UngroupGroupedEffect(root, group.get());
    else if (saved && group) {
        // The link waits in the manager, with the file, for the card that will show it.
        manager.AssociateGroupedSavedEffect(saved, source, group);
        MarkSavedGroupCollapsed(*group, source);
    }
    // Comes last, as it reports the chain to the workspace. By now the link and the collapsed
    // state are in place for the card that may be made in answer.
    workspace.Effects().HandleEffectListUpdated(effect->CanHaveAssets(true), false);
}

void EffectsPanel::MarkSavedGroupCollapsed(const GroupedEffectData& group, GroupedSavedEffectDataSource source) {
    EffectManager& manager = workspace.Effects().EffectManager();
    // The setting for new saved groups and the group's source decide together. If the card is to
    // start open, no state is stored.
    if (!GroupedSavedEffectHelperWithUI::IsAddedCollapsed(
            source, workspace.Settings().EffectsSettings.SavedEffectGroupExpandState))
        return;
    if (!manager.ExtraState)
        manager.ExtraState = std::make_shared<EffectsExtraState>();
    if (!manager.ExtraState->EffectComponentSavedStateMap)
        manager.ExtraState->EffectComponentSavedStateMap.emplace();
    // The list must hold the state store before the next call, since the collapsed state is kept
    // there. LoadEffects may not have run since the store was made, as with the first effect of a
    // file.
    list->SetExtraState(manager.ExtraState);
    list->SetInitialCollapsed(group, true);
}

void EffectsPanel::CancelInsertEffect() {
    // Does nothing when no effect waits, so callers need not ask first. Otherwise the view model's
    // signal clears the insertion places and updates the header.
    if (rootViewModel->EffectToInsert())
        rootViewModel->SetEffectToInsert(nullptr);
}

// Removing

Task<> EffectsPanel::RemoveEffect(EffectDataPtr effect, std::shared_ptr<GroupedEffectData> owner) {
    // Asked before the removal, while the effect is still in its chain. The effect and owner are
    // parameters by value, because this coroutine may go on after the signal that started it has
    // returned.
    const bool canHaveAssets = effect->CanHaveAssets(true);
    // The chain is reported as changed only if the effect was in fact removed.
    if (co_await GroupedEffectManagerWithUI::RemoveEffect(owner, effect, rootViewModel, &workspace))
        workspace.Effects().HandleEffectListUpdated(canHaveAssets, false);
}

// Asks first, then clears the effects, colour options and card states of the file on screen, and
// those of the other files if the user ticked that.
Task<> EffectsPanel::RemoveAllEffects() {
    moreActionsFlyout->Hide();
    EffectManager& manager = workspace.Effects().EffectManager();
    const CustomFilePtr visible = workspace.Media().CurrentlyVisibleFile();
    // The manager holds what is in force now and the file holds what was saved. Either is enough,
    // so that saved effects can be removed even when none are in force.
    const bool currentHasEffects = HasEffects(manager.Data().get()) || manager.EffectRelatedData().HasData() ||
                                   (visible && RemembersEffects(*visible));
    const CustomFileList& files = workspace.Session().FilesInGivenOrder();
    // The visible file is left out, so the option for all files is offered only if some other file
    // would be affected by it.
    const bool othersHaveEffects = std::ranges::any_of(
        files, [&](const CustomFilePtr& file) { return file != visible && RemembersEffects(*file); });
    if (!currentHasEffects && !othersHaveEffects)
        co_return;
    // The dialog is made at its first use and kept for the next ones, so what it offers has to be
    // set anew each time.
    if (!removeAllEffectsDialog)
        removeAllEffectsDialog = std::make_unique<RemoveAllEffectsDialog>(&workspace);
    removeAllEffectsDialog->SetShowApplyToAllFilesOption(othersHaveEffects);
    co_await removeAllEffectsDialog->Show();
    if (!removeAllEffectsDialog->Result())
        co_return;
    manager.SetData(nullptr, false, true);
    manager.SetAssetLoader(nullptr);
    // The file's own colour options go too: left in force, they would be stored back when the file is left.
    manager.EffectRelatedData().Load(nullptr);
    manager.ExtraState = nullptr;
    // The visible file is asked for again, because the dialog was open in between and control had
    // gone back to the event loop.
    if (const CustomFilePtr& file = workspace.Media().CurrentlyVisibleFile()) {
        if (CustomFileSavedProperties* saved = file->FindSavedProperties()) {
            // The saved copies go as well as the ones in force. Otherwise the file would get its
            // effects back from them when the user returns to it.
            saved->CombinedExtraEffectData = nullptr;
            saved->EffectRelatedData = nullptr;
            saved->EffectsExtraState = nullptr;
        }
        file->SetEffectChainAssetLoader(nullptr);
    }
    if (removeAllEffectsDialog->ApplyToAllFilesResult())
        workspace.Effects().ClearEffectsForAllFiles(false);
    using enum WorkspaceCurrentEffectsUpdateType;
    // The changes above were made directly in the manager and the file, so this single report at
    // the end announces them together.
    workspace.Effects().InvokeCurrentEffectsUpdated({EffectList, ExtraProcessingEffectProperties});
}

// Select modes

void EffectsPanel::StartCreateGroup() {
    // A second start would replace the purpose of the selection that is already running.
    if (rootViewModel->IsInSelectEffectMode())
        return;
    CancelInsertEffect();
    moreActionsFlyout->Hide();
    // Every effect may join a group, so the test accepts all of them. It is set before the mode,
    // whose change makes the header switch to Done and Group all.
    list->SetCanSelect([](const IEffectData&) { return true; });
    rootViewModel->SetSelectEffectMode(SelectEffectMode::Multiple, CreateEffectGroupData{});
}

void EffectsPanel::StartCopyEffectMask(const EffectDataPtr& source) {
    if (!source || !source->EffectMask)
        return;
    const IEffectData* from = source.get();
    // The source itself cannot be ticked. The lambda compares addresses, so another effect with
    // equal values can still be a target.
    list->SetCanSelect(
        [from](const IEffectData& effect) { return IEffectData::CanHaveEffectMask() && &effect != from; });
    // The data that goes with the mode tells CompleteSelectEffects what the selection is for.
    rootViewModel->SetSelectEffectMode(SelectEffectMode::Single, CopyEffectMaskToOtherEffectData{source});
}

void EffectsPanel::CompleteSelectEffects() {
    if (!rootViewModel->IsInSelectEffectMode())
        return;
    // The ticked effects and the purpose are both copied first, because CancelSelectEffects clears
    // them. The mode ends before the chain changes, so the update that follows finds the normal
    // header.
    const std::vector<EffectDataPtr> selected = list->GetEffectsSelected();
    const std::any data = rootViewModel->SelectEffectData();
    CancelSelectEffects();
    // Done without a tick just leaves the mode; no empty group is made.
    if (selected.empty())
        return;
    EffectManager& manager = workspace.Effects().EffectManager();
    // The pointer form of any_cast gives null for another type and does not throw, so the type of
    // the stored data picks the branch.
    if (std::any_cast<CreateEffectGroupData>(&data)) {
        GroupedEffectData* root = manager.Data() ? manager.Data()->Root() : nullptr;
        const auto group = GroupedEffectManager::CreateAndInsertGroupedEffect(root, selected);
        if (!group)
            return;
        // The name is chosen after the group is in the chain, against the names found below the
        // root, and before the report, so that a card made in answer can show it.
        group->Name = GroupedEffectManager::GetFirstAvalableNewGroupName(root, "Group ");
        workspace.Effects().InvokeCurrentEffectsUpdated({WorkspaceCurrentEffectsUpdateType::EffectList});
        // The report may already have brought the new card. If not, the group waits here for the
        // next full load, and the name editor below works the same way.
        if (!list->ExpandEffect(group.get()))
            effectsToExpand.push_back(group);
        if (!list->ShowEditName(group.get()))
            groupToName = group;
    } else if (const auto* copy = std::any_cast<CopyEffectMaskToOtherEffectData>(&data)) {
        bool changed = false;
        for (const EffectDataPtr& effect : selected) {
            if (effect == copy->SourceEffect)
                continue;
            // Each target gets its own clone, so a later edit of one mask leaves the others alone.
            // If the source has lost its mask in the meantime, the targets lose theirs too.
            effect->EffectMask = copy->SourceEffect->EffectMask ? copy->SourceEffect->EffectMask->Clone() : nullptr;
            changed = true;
        }
        // One report covers all targets. It is left out when nothing but the source itself was
        // ticked.
        if (changed)
            workspace.Effects().HandleEffectPropertiesUpdated(true, false, false);
    }
}

void EffectsPanel::CancelSelectEffects() {
    // OnClosed calls this in any case, so outside a selection it has to do nothing.
    if (!rootViewModel->IsInSelectEffectMode())
        return;
    list->ResetEffectsSelected();
    list->SetCanSelect(nullptr);
    rootViewModel->SetSelectEffectMode(SelectEffectMode::None, {});
}

// Built-in textures

Task<> EffectsPanel::LoadBuiltInTextures() {
    // The flag is set before the wait, so opening the sub-menu again while the data is still
    // loading does not list the textures twice.
    if (std::exchange(hasLoadedBuiltInTextures, true))
        co_return;
    BuiltInEffectAssetsManager& textures = BuiltInEffectAssetsManager::AppManager();
    co_await textures.EnsureDataLoaded();
    for (const BuiltInEffectAssetData& texture : textures.Textures()) {
        // A texture without a key could not be looked up on a click, so it gets no row.
        if (texture.Key.isEmpty())
            continue;
        // The row keeps its own copy of the key, as the lambda is used long after this loop has
        // ended.
        texturesMenu->AddCommand({}, texture.Name, [this, key = texture.Key] { OpenBuiltInTexture(key); });
    }
}

Task<> EffectsPanel::OpenBuiltInTexture(QString key) {
    moreActionsFlyout->Hide();
    // Null when no file could be had for the key, and nothing is opened then. The key is a
    // parameter by value, so it stays valid across the wait.
    const StorageFilePtr file = co_await BuiltInEffectAssetsManager::AppManager().GetTextureFileByKey(key);
    if (file)
        co_await workspace.SelectFiles().PromptSelectFilesAndFolders({file});
}

} // namespace Vistaloom
