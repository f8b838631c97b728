/*
 * Builds the page for the tools: deleting, confirmations, editing metadata and exporting. Groups
 * after the first are hidden while ShowToolsButton is off. The metadata and export groups are
 * added only if the feature registry has the panel they belong to. The export folder needs the
 * most care, because a default folder or a remembered one forces "choose a folder" on; the
 * checkboxes and the folder picker share one helper for that.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelTools.h"

#include "Commands/FeatureRegistry.h"
#include "SettingsPanelComponents/Rows/ChosenPathRow.h"
#include "SettingsPanelComponents/Rows/StoreRows.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {
namespace {

using S = SessionSettings;

// Of the four choices for the switch, only HideAlwaysOff rules editing out. HideAlwaysOn also
// hides the switch but leaves editing on, so the warnings still matter then.
bool CanEditMetadata(const S& settings) {
    return settings.ShowToolsButton &&
           settings.ShowEditMetadataButtonOption != ShowEditMetadataButtonOption::HideAlwaysOff;
}

/// Then exporting has to start with "choose a folder" switched on.
bool HasExportFolderToOffer(const AppSettings& settings) {
    return settings.RememberExportFolder || settings.DefaultExportFolder.HasValue();
}

// This can switch the option on but never off. With RememberExportFolder on, the option becomes
// true; if that is switched off later and no default folder is set, the option keeps the value it
// had.
void ChooseFolderIfOffered(AppSettings& settings) {
    settings.ChooseExportFolderByDefault |= HasExportFolderToOffer(settings);
}

} // namespace

SettingsPanelTools::SettingsPanelTools(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    Group(SettingsGroup::ShowToolsButton, "Tools", {.HelpTip = "SettingsTools"})
        .Check(&S::ShowToolsButton, "Show the tools button");

    using enum DeleteButtonOption;
    Group(SettingsGroup::DeleteButtonOption, "Delete button")
        .ShownWhen(&S::ShowToolsButton)
        .Choice(&S::DeleteButtonOption, {{ShowInToolsMenu, "Show in tools menu"},
                                         {ShowInMainMenu, "Show in main menu"},
                                         {ShowInToolsMenuAndMainMenu, "Show in tools menu and main menu"},
                                         {Hide, "Hide"}});
    Group(SettingsGroup::EnableDeleteKey, "Delete key")
        .ShownWhen(&S::ShowToolsButton)
        .Check(&S::EnableDeleteKey, "The Delete key moves files to the trash");
    Group(SettingsGroup::DeleteConfirmation, "Confirm deleting")
        .ShownWhen(&S::ShowToolsButton)
        .Check(&S::DeleteConfirmation, "Ask before deleting files");
    Group(SettingsGroup::OtherConfirmation, "Confirm other tools")
        .ShownWhen(&S::ShowToolsButton)
        .Check(&S::OtherConfirmation, "Ask before other changes, such as setting the wallpaper");

    // Metadata is edited in the info panel, so these act only once it is there.
    if (viewModel.Features().Has(PanelType::MediaInfoPanel))
        AddMetadataGroups();
    // The registry is asked once, while the page is built. A page made without the export panel
    // has no export groups for the rest of its life.
    if (viewModel.Features().Has(PanelType::ExportPanel))
        AddExportGroups();
}

void SettingsPanelTools::AddMetadataGroups() {
    using enum EditMetadataSaveOption;
    Group(SettingsGroup::EditMetadataSaveOption, "Saving edited metadata")
        .ShownWhen(&S::ShowToolsButton)
        .Choice(&S::EditMetadataSaveOption, {{SaveOnSaveButton, "Save on click save only"},
                                             {SaveOnEnter, "Save on enter"},
                                             {SaveOnBlur, "Save on lose focus"}});

    using enum ShowEditMetadataButtonOption;
    Group(SettingsGroup::ShowEditMetadataButtonOption, "The switch for editing metadata")
        .ShownWhen(&S::ShowToolsButton)
        .Choice(&S::ShowEditMetadataButtonOption, {{HideAlwaysOff, "Hide, always off"},
                                                   {ShowOffByDefault, "Show, off by default"},
                                                   {ShowOnByDefault, "Show, on by default"},
                                                   {HideAlwaysOn, "Hide, always on"}});
    // The two warnings follow CanEditMetadata, so picking "Hide, always off" in the group above
    // makes them disappear.
    Group(SettingsGroup::ShowEditMetadataWarningDialog, "Editing metadata")
        .ShownWhen(CanEditMetadata)
        .Check(&AppSettings::ShowEditMetadataWarningDialog, "Warn that this changes the file itself");
    Group(SettingsGroup::ShowSaveMultipleMetadataWarningDialog, "Editing several files")
        .ShownWhen(CanEditMetadata)
        .Check(&AppSettings::ShowSaveMultipleMetadataWarningDialog, "Warn before saving metadata to several files");
    // Depends on the tools button alone, not on CanEditMetadata, because renaming a file also
    // leads to a new sort.
    Group(SettingsGroup::ReorderAfterEdit, "Order after an edit")
        .ShownWhen(&S::ShowToolsButton)
        .Check(&S::ReorderAfterEdit, "Sort the files again after one is renamed or edited");
}

void SettingsPanelTools::AddExportGroups() {
    // HasStoreRows is asked before Group is called, so a group without rows leaves no bare heading
    // on the page.
    const auto addStoreGroup = [this](SettingsGroup group, const QString& heading) {
        if (HasStoreRows(group))
            AddStoreRows(Group(group, heading).ShownWhen(&S::ShowToolsButton), group);
    };
    Group(SettingsGroup::ExportPreview, "Export preview")
        .ShownWhen(&S::ShowToolsButton)
        .Check(&S::ExportPreview, "Show a preview of what will be exported");
    addStoreGroup(SettingsGroup::DefaultExportProfile, "Default export profile");
    Group(SettingsGroup::ShowDeleteExportProfileWarningDialog, "Deleting export profiles")
        .ShownWhen(&S::ShowToolsButton)
        .Check(&AppSettings::ShowDeleteExportProfileWarningDialog, "Ask before deleting an export profile");
    addStoreGroup(SettingsGroup::DefaultExportRenameProfile, "Default names of exported files");

    auto* folder = new ChosenPathRow("No folder chosen");
    // With the page as context object, Qt drops the connection when the page is destroyed. The
    // returned task is not kept.
    connect(folder, &ChosenPathRow::SelectRequested, this, [this] { SelectDefaultExportFolder(); });
    // The row only mirrors the settings: picking and clearing edit DefaultExportFolder, and
    // OnRefresh shows the result. While a folder is set or the last one is remembered, the "chosen
    // folder" box is disabled, so it cannot be unticked against ChooseFolderIfOffered. Clearing
    // the folder leaves it ticked but frees it again, provided RememberExportFolder is off.
    Group(SettingsGroup::DefaultExportFolder, "Default export folder")
        .ShownWhen(&S::ShowToolsButton)
        .Add(folder)
        .OnRefresh([folder](const AppSettings& s) { folder->SetItem(s.DefaultExportFolder); })
        .Link("Clear", [this] { ViewModel().Edit([](AppSettings& s) { s.DefaultExportFolder.Choose(nullptr); }); })
        .ShownWhen([](const AppSettings& s) { return s.DefaultExportFolder.HasValue(); })
        .Check(&AppSettings::ChooseExportFolderByDefault, "Export to a chosen folder by default")
        .EnabledWhen([](const AppSettings& s) { return !HasExportFolderToOffer(s); })
        .Check(Binding<bool>(&AppSettings::RememberExportFolder).Then(&ChooseFolderIfOffered),
               "Remember the last folder used");
}

// A null folder, when nothing was picked, skips the edit and leaves the settings as they were.
Task<> SettingsPanelTools::SelectDefaultExportFolder() {
    if (const StorageFolderPtr folder = co_await Workspace().PickSingleFolder(PickFolderType::Other))
        ViewModel().Edit([&](AppSettings& settings) {
            // The folder has to be set first, since ChooseFolderIfOffered looks at whether there
            // is one. One Edit holds both steps, so the folder and the option change together.
            settings.DefaultExportFolder.Choose(folder);
            ChooseFolderIfOffered(settings);
        });
}

} // namespace Vistaloom
