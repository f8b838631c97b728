/*
 * Offers a checkbox and a colour picker for the background, and moves both to and from the export
 * part of the print profile. RefreshControls works out from the files and the given options
 * whether a background could show at all, and keeps the answer in backgroundShown. HasOptions
 * reports that answer, and PopulateProfile uses it to decide between the user's choice and the
 * defaults. The picker's eye dropper is tied to one workspace and is replaced when the workspace
 * changes.
 */
#include "Panels/PrintSetup/PrintOtherOptionsComponent.h"

#include "ColorPickers/CompactColorPicker.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Toggles.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "Foundation/CustomColorConverter.h"
#include "Session/PhotoSession.h"
#include "Settings/Model/SessionSettings.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Tools/WorkspaceEyeDropperProvider.h"

namespace Vistaloom {

PrintOtherOptionsComponent::PrintOtherOptionsComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      addBackgroundBox(new CheckBox("Add a background color")),
      colorPicker(new CompactColorPicker) {
    addBackgroundBox->setToolTip("Painted behind each image, where it is transparent or does not fill its box");
    colorWrapper = Group(Row({colorPicker, Stretch{}}));
    colorWrapper->layout()->setContentsMargins(Theme::Spacing * 3, 0, 0, 0);
    backgroundWrapper = Group(Column({addBackgroundBox, colorWrapper}));
    setLayout(Column({backgroundWrapper}));

    connect(addBackgroundBox, &QCheckBox::toggled, this, [this] {
        // A toggle that comes from the controls being updated is not reported as a change of the
        // options.
        if (IsUpdatingControls())
            return;
        UpdateControls();
        OnOptionsChanged(true);
    });
    connect(colorPicker, &CompactColorPicker::ColorUpdated, this, [this] { OnOptionsChanged(false); });
    colorWrapper->hide();
    MarkInitialized();
    LoadPrintProfile(nullptr);
}

// Defined here because the header only declares WorkspaceEyeDropperProvider, and the unique_ptr
// needs the complete type to delete it.
PrintOtherOptionsComponent::~PrintOtherOptionsComponent() = default;

void PrintOtherOptionsComponent::SetGivenOptions(std::optional<PrintOtherOptionsComponentOptions> options) {
    if (!IsInitialized())
        return;
    const PrintOtherOptionsComponentOptions given = options.value_or(PrintOtherOptionsComponentOptions{});
    if (given == givenOptions)
        return;
    givenOptions = given;
    UpdateControls();
}

void PrintOtherOptionsComponent::RefreshControls(const CustomFileList& files) {
    if (Workspace() != eyeDropperWorkspace) {
        // The picker was given a bare pointer, so it lets go of the old provider before that is
        // destroyed. With no workspace it is left without one.
        colorPicker->SetEyeDropperProvider(nullptr);
        eyeDropperProvider.reset();
        eyeDropperWorkspace = Workspace();
        if (eyeDropperWorkspace) {
            eyeDropperProvider = std::make_unique<WorkspaceEyeDropperProvider>(eyeDropperWorkspace->Tools());
            colorPicker->SetEyeDropperProvider(eyeDropperProvider.get());
        }
    }
    // One suitable file is enough. Null entries are skipped, and an empty list gives false, which
    // hides the whole option.
    backgroundShown = std::ranges::any_of(files, [this](const CustomFilePtr& file) {
        return file &&
               OutputCustomFileCurrentPropertiesHelper::CanAddBackgroundColorToFileGivenCurrentOptions(
                   Workspace(), file.get(), givenOptions.IncludeCurrentRotation, givenOptions.IncludeCurrentEffects);
    });
    backgroundWrapper->setVisible(backgroundShown);
    const bool adding = addBackgroundBox->isChecked();
    colorWrapper->setVisible(adding);
    if (adding) {
        // The colour that stands behind the image on screen, else the window's.
        const SessionSettings& settings = Workspace()->Session().Settings();
        std::optional<Color> shown = CustomColorConverter::ColorFromString(settings.ImageBackgroundColor, false);
        if (!shown)
            shown = CustomColorConverter::ColorFromString(settings.BackgroundColor, false);
        // Black serves when neither setting converts to a colour.
        colorPicker->SetDefaultColor(shown.value_or(Colors::Black));
    }
}

void PrintOtherOptionsComponent::LoadProfileValues(const ExportImageProfile& profile) {
    addBackgroundBox->setChecked(profile.AddBackgroundColor);
    colorPicker->SetColorString(profile.BackgroundColorString);
    // Set directly, because the checkbox emits toggled only when its state changes, and the
    // handler returns early during an update.
    colorWrapper->setVisible(profile.AddBackgroundColor);
}

void PrintOtherOptionsComponent::PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) {
    // An option that is not on offer must not reach the print. If the box is ticked and the files
    // then change to ones that can show no background, the profile gets the default values, yet
    // the box keeps its tick, and a call with useCurrentVisibilities false still stores it.
    if (useCurrentVisibilities && !backgroundShown) {
        const ExportImageProfile& defaults = PrintProfile::Default().ExportProfile;
        profile.AddBackgroundColor = defaults.AddBackgroundColor;
        profile.BackgroundColorString = defaults.BackgroundColorString;
        return;
    }
    profile.AddBackgroundColor = addBackgroundBox->isChecked();
    profile.BackgroundColorString = colorPicker->ColorString();
}

} // namespace Vistaloom
