/*
 * Folds and unfolds the shared image processing settings and relays between them and the section
 * around them. Profile loads and saves go straight through to the hosted settings, and their
 * changes come back out as changes of this section. What the section was given (workspace, file
 * store, printing flag) is copied down in OnHostSettingsChanged. The hosted settings count as
 * visible only while the section is visible and also unfolded, so each path that can alter either
 * condition ends in ShowHostedSettings.
 */
#include "Panels/PrintSetup/PrintAdvancedOptionsComponent.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/SectionTitle.h"
#include "ExportPrintCommonComponents/OutputImageProcessingSettingsComponent.h"

namespace Vistaloom {

PrintAdvancedOptionsComponent::PrintAdvancedOptionsComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      showHideButton(new IconButton("chevron-down"_icon, "Show")),
      inner(new QWidget),
      settings(new OutputImageProcessingSettingsComponent) {
    auto* note = new Label("How the colors of the images are managed for the page", TextRole::Quiet);
    note->setWordWrap(true);
    inner->setLayout(Column({settings}));
    inner->hide();
    setLayout(Column({new SectionTitle("Color and HDR", *showHideButton), note, inner}));
    SetIsOutputForPrinting(true);
    connect(showHideButton, &IconButton::clicked, this, [this] { ToggleOptionsVisibility(); });
    // Listeners hear of a change in the hosted settings through this section's own signal. A minor
    // change is passed on without a refresh here.
    connect(settings, &OutputOptionComponentBase::OptionsChanged, this, [this](bool isMajorChange) {
        OnOptionsChanged(isMajorChange);
        if (isMajorChange)
            UpdateControls();
    });
    // Until this call AreOptionsVisible answers false, whatever optionsShown holds.
    MarkInitialized();
    LoadPrintProfile(nullptr);
}

void PrintAdvancedOptionsComponent::SetExportImageOptionsCreationCache(ExportImageOptionsCreationCache* cache) {
    settings->SetExportImageOptionsCreationCache(cache);
}

void PrintAdvancedOptionsComponent::ToggleOptionsVisibility(std::optional<bool> show) {
    const bool target = show.value_or(!AreOptionsVisible());
    // Asking for the state that already holds does nothing and emits nothing: with the settings
    // open, true returns here, while no value gives false and folds them.
    if (target == AreOptionsVisible())
        return;
    // Set before ShowHostedSettings, which reads it.
    optionsShown = target;
    inner->setVisible(optionsShown);
    showHideButton->SetIcon(optionsShown ? "chevron-up"_icon : "chevron-down"_icon);
    showHideButton->SetDescription(optionsShown ? "Hide" : "Show");
    ShowHostedSettings();
    UpdateControls();
    Q_EMIT AreOptionsVisibleChanged();
}

void PrintAdvancedOptionsComponent::OnHostSettingsChanged() {
    // Also while this section is hidden, which skips its refresh: the hosted settings then hide and stop refreshing.
    settings->SetWorkspace(Workspace());
    settings->SetOutputFileStore(OutputFileStore());
    settings->SetIsOutputForPrinting(IsOutputForPrinting());
    ShowHostedSettings();
}

void PrintAdvancedOptionsComponent::ShowHostedSettings() {
    settings->SetIsVisible(IsVisible() && optionsShown);
}

void PrintAdvancedOptionsComponent::RefreshControls(const CustomFileList&) {
    ShowHostedSettings();
}

void PrintAdvancedOptionsComponent::LoadProfileValues(const ExportImageProfile& profile) {
    settings->LoadExportProfile(&profile);
}

void PrintAdvancedOptionsComponent::PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) {
    settings->PopulateExportProfileFromCurrentOptions(profile, useCurrentVisibilities);
}

} // namespace Vistaloom
