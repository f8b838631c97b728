// The print setup's section for a background colour behind every printed image. It offers the option only when one
// of the files can show a background under the rotation and effect choices that the panel passes on. Interface thread.
#pragma once

#include "ExportEngine/Profiles/PrintProfile.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"

#include <QCheckBox>

namespace Vistaloom {

class CompactColorPicker;
class WorkspaceEyeDropperProvider;
template <class Button>
class WrappingToggle;

/// What the panel's general section has chosen, as this section needs it.
struct PrintOtherOptionsComponentOptions {
    bool IncludeCurrentRotation = true;
    bool IncludeCurrentEffects = true;

    bool operator==(const PrintOtherOptionsComponentOptions&) const = default;
};

class PrintOtherOptionsComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit PrintOtherOptionsComponent(QWidget* parent = nullptr);
    ~PrintOtherOptionsComponent() override;

    const PrintOtherOptionsComponentOptions& GivenOptions() const { return givenOptions; }
    /// Refreshes only when the options differ; none counts as both flags on.
    void SetGivenOptions(std::optional<PrintOtherOptionsComponentOptions> options);
    /// Whether the section has anything to offer for the files; the panel hides it otherwise.
    bool HasOptions() const { return IsInitialized() && backgroundShown; }

    void LoadPrintProfile(const PrintProfile* profile) {
        LoadExportProfile(profile ? &profile->ExportProfile : nullptr);
    }
    void PopulatePrintProfileFromCurrentOptions(PrintProfile& profile, bool useCurrentVisibilities) {
        PopulateExportProfileFromCurrentOptions(profile.ExportProfile, useCurrentVisibilities);
    }

    CompactColorPicker& ColorPicker() const { return *colorPicker; }

protected:
    void RefreshControls(const CustomFileList& files) override;
    void LoadProfileValues(const ExportImageProfile& profile) override;
    void PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) override;

private:
    PrintOtherOptionsComponentOptions givenOptions;
    std::unique_ptr<WorkspaceEyeDropperProvider> eyeDropperProvider;
    QWidget* backgroundWrapper;
    WrappingToggle<QCheckBox>* addBackgroundBox;
    QWidget* colorWrapper;
    CompactColorPicker* colorPicker;
    /// The window that the eye dropper picks in.
    CombinedWorkspace* eyeDropperWorkspace = nullptr;
    bool backgroundShown = false;
};

} // namespace Vistaloom
