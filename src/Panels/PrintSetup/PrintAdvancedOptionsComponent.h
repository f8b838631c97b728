// The print setup's collapsible section on the colour handling of the output: it hosts the image processing settings
// that export shares, in their printing variant, and hands them the window, the files, the options cache and the
// export part of the print profile. Interface thread.
#pragma once

#include "ExportEngine/Profiles/PrintProfile.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"

namespace Vistaloom {

class IconButton;
class OutputImageProcessingSettingsComponent;
struct ExportImageOptionsCreationCache;

class PrintAdvancedOptionsComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit PrintAdvancedOptionsComponent(QWidget* parent = nullptr);

    /// The hosted settings read their colour-profile files through it.
    void SetExportImageOptionsCreationCache(ExportImageOptionsCreationCache* cache);
    bool AreOptionsVisible() const { return IsInitialized() && optionsShown; }
    /// Shows or hides the settings; without a value, the other way round.
    void ToggleOptionsVisibility(std::optional<bool> show = {});

    void LoadPrintProfile(const PrintProfile* profile) {
        LoadExportProfile(profile ? &profile->ExportProfile : nullptr);
    }
    void PopulatePrintProfileFromCurrentOptions(PrintProfile& profile, bool useCurrentVisibilities) {
        PopulateExportProfileFromCurrentOptions(profile.ExportProfile, useCurrentVisibilities);
    }

    OutputImageProcessingSettingsComponent& Settings() const { return *settings; }

Q_SIGNALS:
    void AreOptionsVisibleChanged();

protected:
    void OnHostSettingsChanged() override;
    void RefreshControls(const CustomFileList& files) override;
    void LoadProfileValues(const ExportImageProfile& profile) override;
    void PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) override;

private:
    void ShowHostedSettings();

    IconButton* showHideButton;
    QWidget* inner;
    OutputImageProcessingSettingsComponent* settings;
    bool optionsShown = false;
};

} // namespace Vistaloom
