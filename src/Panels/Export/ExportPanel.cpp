/*
 * Builds the export panel around a switch of three radio buttons and runs the profile commands of
 * its Modify part. A button that becomes checked leads to UpdateControls, which swaps title and
 * widgets at once and then starts ShowSubPanel; that task waits for the sub-panel's defaults and
 * takes over the shared choices from the one left. The task is kept in shownSubPanel, so that
 * HandOverOptions can wait for it and apply handed-in options last. While the panel is closed the
 * switch may move, but UpdateControls does nothing until OnOpened calls it. The two saving
 * commands share the flag isSavingExportProfile.
 */
#include "Panels/Export/ExportPanel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/Toggles.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportPanelComponents/ExportCopyMoveComponent.h"
#include "ExportPanelComponents/ExportModifyComponent.h"
#include "ExportPrintCommonComponents/ExportProfileDialogs.h"
#include "ExportPrintCommonComponents/ExportProfilesMenu.h"
#include "PanelCommonComponents/PanelActionsBar.h"
#include "Platform/Pool.h"
#include "Platform/SystemMemory.h"
#include "Settings/Model/AppSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QButtonGroup>
#include <QPointer>
#include <QScopeGuard>

namespace Vistaloom {
namespace {

using Type = ExportPanel::ExportSubPanelType;

/// The switch's rows: what each sub-panel is called in the switch and in the heading.
struct SubPanelRow {
    Type SubPanelType;
    const char* Choice;
    const char* Heading;
    const char* Tip;
};

// The rows stand in the order of the enum's values, Modify 0, Copy 1, Move 2, because
// UpdateControls and the constructor index them by that value. A new or moved row has to keep this
// order.
constexpr SubPanelRow SubPanelRows[] = {
    {Type::Modify, "Modify", "Export - modify", "Export or convert, with every output option"},
    {Type::Copy, "Copy", "Export - copy", "Copy the files, under their own or new names"},
    {Type::Move, "Move", "Export - move/rename", "Move the files, rename them, or both"},
};

} // namespace

ExportPanel::ExportPanel(const WindowContext& context)
    : PanelBase(PanelType::ExportPanel, SubPanelRows[0].Heading, context.Workspace,
                context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      exportTypeModifyButton(new RadioButton(SubPanelRows[0].Choice)),
      exportTypeCopyButton(new RadioButton(SubPanelRows[1].Choice)),
      exportTypeMoveButton(new RadioButton(SubPanelRows[2].Choice)),
      exportTypeGroup(new QButtonGroup(this)),
      exportProfilesButton(new LinkButton("Profiles")),
      modifyComponent(new ExportModifyComponent(workspace)),
      copyComponent(new ExportCopyMoveComponent(ExportCopyMoveKind::Copy, workspace)),
      moveComponent(new ExportCopyMoveComponent(ExportCopyMoveKind::Move, workspace)) {
    auto* resetButton = new IconButton("arrow-counterclockwise"_icon, "Reset the options");
    exportProfilesButton->setToolTip("Load, save and manage export profiles");
    // Indexed by the enum's value as well, so the order here must match SubPanelRows.
    QRadioButton* const choices[] = {exportTypeModifyButton, exportTypeCopyButton, exportTypeMoveButton};
    for (const SubPanelRow& row : SubPanelRows) {
        QRadioButton* choice = choices[static_cast<int>(row.SubPanelType)];
        choice->setToolTip(row.Tip);
        // The button's id in the group is the enum's value, which is how SelectSubPanel finds the
        // button again.
        exportTypeGroup->addButton(choice, static_cast<int>(row.SubPanelType));
        // Acts on being checked only, not on the other button's unchecking.
        connect(choice, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                UpdateControls();
        });
    }
    // Agrees with the heading passed to the base, the initial selectedSubPanelType and the
    // sub-panel shown below, so that all four name Modify before the first opening.
    exportTypeModifyButton->setChecked(true);
    AddTitleAction(resetButton);
    // The profiles link stands beside the switch where there is room, and on a line of its own where there is not, as
    // in the narrowest panel, so that neither is cut: a panel that the window makes low has little room for the header
    // beside its title, and a header of two lines squeezed into one cut the switch's labels ("Modifv").
    auto* header = new WrapPanel(Theme::Spacing, 0);
    header->SetContentAlignment(ContentAlignment::Stretch);
    header->addWidget(Group(Row({exportTypeModifyButton, exportTypeCopyButton, exportTypeMoveButton})));
    header->addWidget(exportProfilesButton);
    // Copy and Move have no profiles: the switch stays where it stands for Modify.
    KeepRoomWhenHidden(*exportProfilesButton);
    auto* headerGroup = new QWidget;
    headerGroup->setLayout(header);
    AddHeader(headerGroup);
    // The casts give the braced list one element type; the two component classes would otherwise
    // leave it without a common one to deduce.
    for (ExportSubPanelBase* subPanel :
         {static_cast<ExportSubPanelBase*>(modifyComponent), static_cast<ExportSubPanelBase*>(copyComponent),
          static_cast<ExportSubPanelBase*>(moveComponent)}) {
        subPanel->hide();
        Body().addWidget(subPanel);
        connect(subPanel, &ExportSubPanelBase::ExportCompleted, this, &ExportPanel::HandleExportCompleted);
    }
    modifyComponent->show();
    connect(resetButton, &QToolButton::clicked, this, [this] { Reset(); });
    connect(exportProfilesButton, &QPushButton::clicked, this, &ExportPanel::OpenExportProfilesMenu);
}

ExportPanel::~ExportPanel() = default;

// Any value other than Copy or Move yields Modify, so there is a sub-panel to return in every
// case.
ExportSubPanelBase& ExportPanel::SubPanel(ExportSubPanelType type) const {
    switch (type) {
    case Type::Copy: return *copyComponent;
    case Type::Move: return *moveComponent;
    default: return *modifyComponent;
    }
}

// Goes through the button, so the toggled handler does the rest. Choosing the type that is already
// checked emits no signal and changes nothing; on a closed panel the choice waits for OnOpened.
void ExportPanel::SelectSubPanel(ExportSubPanelType type) {
    exportTypeGroup->button(static_cast<int>(type))->setChecked(true);
}

void ExportPanel::OnOpened() {
    // Both holds live in members, so they last past this call, until OnClosed replaces them with
    // empty ones.
    slideshowBlock = workspace.BlockSlideshowPlay();
    dropFilesBlock = workspace.BlockDropFiles();
    UpdateControls();
    // Passing the selected type as its own predecessor makes ShowSubPanel skip the carrying over
    // of choices. The call is needed because UpdateControls starts the task on a change of type
    // alone, while OnClosed has marked all sub-panels invisible, the selected one included.
    shownSubPanel = ShowSubPanel(selectedSubPanelType);
}

void ExportPanel::OnClosed() {
    slideshowBlock = {};
    dropFilesBlock = {};
    // All three are told, not just the selected one: after a switch, ShowSubPanel tells the
    // sub-panel left behind only once its wait is over, so that one may still count as visible
    // here.
    for (const SubPanelRow& row : SubPanelRows)
        SubPanel(row.SubPanelType).SetIsVisible(false);
    // The preview and its passes have let go of their pixels, but the allocator keeps the pages of the threads that
    // made them.
    RunOnPool(&SystemMemory::ReleaseFreed);
}

// Brings title, profiles link and sub-panels in line with the checked button. SetOptions sets
// isUpdatingControls itself to hold this back while it moves the switch.
void ExportPanel::UpdateControls() {
    if (!IsOpen() || isUpdatingControls)
        return;
    const Type previous = selectedSubPanelType;
    isUpdatingControls = true;
    const Type checked = exportTypeCopyButton->isChecked()   ? Type::Copy
                         : exportTypeMoveButton->isChecked() ? Type::Move
                                                             : Type::Modify;
    exportProfilesButton->setVisible(checked == Type::Modify);
    SetTitle(SubPanelRows[static_cast<int>(checked)].Heading);
    // Must be set before ShowSubPanel starts, since that reads it as the type to show.
    selectedSubPanelType = checked;
    for (const SubPanelRow& row : SubPanelRows)
        SubPanel(row.SubPanelType).setVisible(row.SubPanelType == checked);
    isUpdatingControls = false;
    // From Modify to Copy, previous is Modify and checked is Copy, so ShowSubPanel(Modify) hands
    // Modify's shared choices to Copy. Without a change no task starts, and choices made in the
    // sub-panel are not overwritten.
    if (checked != previous)
        shownSubPanel = ShowSubPanel(previous);
}

// Finishes a switch that UpdateControls has already made on screen. SetIsVisible tells a sub-panel
// whether it is in use, apart from the widget's own visibility.
Task<> ExportPanel::ShowSubPanel(ExportSubPanelType previousType) {
    // Kept for the whole task, because the selection can change during the wait below. If the user
    // goes from Modify to Copy and on to Move while Copy loads, type stays Copy: Copy is then
    // marked invisible, but still receives Modify's choices.
    const Type type = selectedSubPanelType;
    ExportSubPanelBase& shown = SubPanel(type);
    co_await shown.EnsureInitialDefaultsAreLoaded();
    // Compares with the selection as it is now, not with type, so that a late task does not switch
    // off the sub-panel chosen since.
    for (const SubPanelRow& row : SubPanelRows)
        if (row.SubPanelType != selectedSubPanelType)
            SubPanel(row.SubPanelType).SetIsVisible(false);
    // The panel may have been closed during the wait; the sub-panel must then not be marked
    // visible after OnClosed has marked it invisible.
    shown.SetIsVisible(IsOpen() && selectedSubPanelType == type);
    if (type != previousType)
        if (const auto common = SubPanel(previousType).GetExportSubPanelCommonOptions())
            shown.LoadExportSubPanelCommonOptions(*common);
}

void ExportPanel::SetOptions(const std::any& options) {
    // The pointer form of any_cast gives null for another type or an empty std::any, where the
    // reference form would throw.
    const auto* chosen = std::any_cast<ExportPanelChosenOptions>(&options);
    if (!chosen)
        return;
    if (chosen->ModifyOptions) {
        // Keeps the toggled handler from running UpdateControls halfway, before
        // selectedSubPanelType has been adjusted for a closed panel.
        isUpdatingControls = true;
        exportTypeModifyButton->setChecked(true);
        // Closed, it opens on Modify with what is handed in: the choices of the sub-panel it showed last are not
        // carried over after them.
        if (!IsOpen())
            selectedSubPanelType = Type::Modify;
        isUpdatingControls = false;
    }
    // On an open panel that showed Copy, this sees the change to Modify and starts the task that
    // HandOverOptions then waits for. On a closed panel it returns at once.
    UpdateControls();
    if (chosen->ModifyOptions)
        HandOverOptions(*chosen->ModifyOptions);
}

// Takes the options by value, since the coroutine can go on after SetOptions has returned and the
// caller's std::any is gone.
Task<> ExportPanel::HandOverOptions(ExportModifyChosenOptions options) {
    // After the switch has carried the shared choices over, so that the files handed in win.
    co_await shownSubPanel;
    // Waited for separately, because shownSubPanel may belong to an earlier showing of another
    // sub-panel. The options have to be set on top of the defaults.
    co_await modifyComponent->EnsureInitialDefaultsAreLoaded();
    modifyComponent->SetOptions(options);
}

Task<> ExportPanel::Reset() {
    // Fixed before the wait, so that the sub-panel shown at the click is the one reset, even if
    // the user switches meanwhile.
    const Type type = selectedSubPanelType;
    co_await SubPanel(type).EnsureInitialDefaultsAreLoaded();
    // The cast in the other branch holds because SubPanel returns an ExportCopyMoveComponent for
    // both remaining types.
    if (type == Type::Modify)
        modifyComponent->Reset(true, true);
    else
        static_cast<ExportCopyMoveComponent&>(SubPanel(type)).Reset(true);
}

void ExportPanel::HandleExportCompleted(bool hasFailed) {
    // After a failure the panel stays, with its choices, for another try.
    if (!hasFailed && !IsPinned())
        Close();
}

void ExportPanel::OpenExportProfilesMenu() {
    // Menu, flyout and connections are made at the first request and then reused. Connecting at
    // every opening would run each request several times.
    if (!exportProfilesMenu) {
        exportProfilesMenu = new ExportProfilesMenu(workspace);
        exportProfilesFlyout = exportProfilesMenu->MakeFlyout(this);
        connect(exportProfilesFlyout, &CustomFlyout::Opened, exportProfilesMenu, &ExportProfilesMenu::Open);
        // Closing works from either side: the flyout's closing closes the menu, and the menu's
        // closing hides the flyout.
        connect(exportProfilesFlyout, &CustomFlyout::Closed, exportProfilesMenu, &ExportProfilesMenu::Close);
        connect(exportProfilesMenu, &ExportProfilesMenu::Closed, exportProfilesFlyout, &CustomFlyout::Hide);
        connect(exportProfilesMenu, &ExportProfilesMenu::LoadExportProfileRequested, this,
                [this](ExportProfilePtr profile, ExportProfileSource source) {
                    LoadRequestedProfile(std::move(profile), source);
                });
        connect(exportProfilesMenu, &ExportProfilesMenu::SaveCurrentExportProfileToListRequested, this,
                [this] { SaveCurrentExportProfile(false); });
        connect(exportProfilesMenu, &ExportProfilesMenu::SaveCurrentExportProfileToFileRequested, this,
                [this] { SaveCurrentExportProfile(true); });
        connect(exportProfilesMenu, &ExportProfilesMenu::SetExportProfileAsDefaultRequested, this,
                &ExportPanel::SetExportProfileAsDefault);
        connect(exportProfilesMenu, &ExportProfilesMenu::SetCurrentExportProfileAsDefaultRequested, this,
                [this] { SetCurrentExportProfileAsDefault(); });
    }
    exportProfilesFlyout->ShowAt(*exportProfilesButton);
}

// Loading waits for the defaults, so that the profile is applied over them and not the other way
// round.
Task<> ExportPanel::LoadRequestedProfile(ExportProfilePtr profile, ExportProfileSource source) {
    co_await modifyComponent->EnsureInitialDefaultsAreLoaded();
    modifyComponent->LoadExportProfile(std::move(profile), source);
}

Task<> ExportPanel::SaveCurrentExportProfile(bool toFile) {
    // A request made while another save is under way is dropped, not queued.
    // SetCurrentExportProfileAsDefault obeys the same flag.
    if (isSavingExportProfile)
        co_return;
    isSavingExportProfile = true;
    // Cleared on every way out, a cancelled dialog and a dropped task included, so that later saves still run.
    const auto clear = qScopeGuard([this] { isSavingExportProfile = false; });
    // The options and the association are read before the dialog, so that what is saved is the
    // state at the request.
    const ExportProfile current = modifyComponent->CreateExportProfileFromCurrentOptions(false);
    const ExportProfilePtr associated = modifyComponent->AssociatedExportProfile();
    const bool isFromList =
        modifyComponent->AssociatedExportProfileSource() == ExportProfileSource::FromExportProfileList;
    if (toFile) {
        ExportProfilePtr saved =
            co_await ExportProfileHelperWithUIExtra::SaveExportProfileToFile(current, associated, &workspace, this);
        // A profile from the list stays associated when a copy goes to a file. With no
        // association, or one from a file, the saved file becomes the associated profile.
        if (saved && !(associated && isFromList))
            modifyComponent->SetAssociatedExportProfile(std::move(saved), ExportProfileSource::FromFile);
    } else {
        ExportProfilePtr saved = co_await ExportProfileHelperWithUIExtra::SaveExportProfileToList(
            current, associated, isFromList, &workspace);
        if (saved)
            modifyComponent->SetAssociatedExportProfile(std::move(saved), ExportProfileSource::FromExportProfileList);
    }
}

// The default is stored as a profile's name, so the current options must exist in the list under a
// name first. If the associated profile's stored version already has these options it is used
// directly; otherwise they are saved to the list and the result becomes the default.
Task<> ExportPanel::SetCurrentExportProfileAsDefault() {
    if (isSavingExportProfile)
        co_return;
    isSavingExportProfile = true;
    // Turns null when the panel is destroyed, so the guard below can run later without touching a
    // member that is gone.
    const QPointer<ExportPanel> self(this);
    const auto clear = qScopeGuard([self] {
        if (self)
            self->isSavingExportProfile = false;
    });
    const ExportProfile current = modifyComponent->CreateExportProfileFromCurrentOptions(false);
    const ExportProfilePtr associated = modifyComponent->AssociatedExportProfile();
    if (associated && !associated->Name.isEmpty()) {
        // The stored profile of that name is looked up in the list as loaded, not in one still empty.
        co_await ExportProfilesManager::AppManager().EnsureLoaded();
        if (!self)
            co_return;
        const ExportProfilePtr stored = ExportProfilesManager::AppManager().FindExportProfileByName(associated->Name);
        // The name alone is not enough: options changed since the profile was loaded would make a
        // default that differs from what the panel shows.
        if (stored && ExportProfileHelperWithUIExtra::AreOptionsOfStoredProfile(current, *stored)) {
            SetExportProfileAsDefault(stored);
            co_return;
        }
    }
    const bool isFromList =
        modifyComponent->AssociatedExportProfileSource() == ExportProfileSource::FromExportProfileList;
    ExportProfilePtr saved =
        co_await ExportProfileHelperWithUIExtra::SaveExportProfileToList(current, associated, isFromList, &workspace);
    // Nothing was saved, so both the association and the default stay as they were.
    if (!saved)
        co_return;
    // Passed as a copy, not moved, because the next line still needs it.
    modifyComponent->SetAssociatedExportProfile(saved, ExportProfileSource::FromExportProfileList);
    SetExportProfileAsDefault(saved);
}

// Accepts a null profile, which gives an empty name. A name equal to the saved one ends here,
// without writing the settings again.
void ExportPanel::SetExportProfileAsDefault(const ExportProfilePtr& profile) {
    const QString name = profile ? profile->Name : QString();
    WorkspaceSettingsManager& settings = workspace.SettingsManager();
    if (name == settings.SavedAppSettings().DefaultExportProfile)
        return;
    AppSettings changed = settings.CloneSettings();
    changed.DefaultExportProfile = name;
    settings.SaveSettings(std::move(changed));
}

} // namespace Vistaloom
