/*
 * Decides whether an output takes over the view's rotation and the editor's effects, with one
 * check box for each. RefreshControls works out from the files which of the two rows matter, the
 * getters combine row and box into the effective answer, and PopulateProfile writes either that
 * answer or the bare box states. A box keeps its state while its row is hidden, so a change of
 * files alone can change the effective answer.
 */
#include "ExportPrintCommonComponents/OutputGeneralCommonOptionsComponent.h"

#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Toggles.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"

namespace Vistaloom {

OutputGeneralCommonOptionsComponent::OutputGeneralCommonOptionsComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      rotationBox(new CheckBox("Include the current rotation and flip")),
      effectsBox(new CheckBox("Include the current effects")) {
    rotationBox->setToolTip("Turn and mirror the output as the picture is shown now");
    effectsBox->setToolTip("Apply the effects edited in this window to the output");
    rotationRow = Group(Row({rotationBox}));
    effectsRow = Group(Row({effectsBox}));
    rotationRow->hide();
    effectsRow->hide();
    setLayout(Column({rotationRow, effectsRow}));
    // clicked comes from the user's action and not from setChecked, so LoadProfileValues does not
    // end up in HandleUserChange.
    connect(rotationBox, &QCheckBox::clicked, this, &OutputGeneralCommonOptionsComponent::HandleUserChange);
    connect(effectsBox, &QCheckBox::clicked, this, &OutputGeneralCommonOptionsComponent::HandleUserChange);
    MarkInitialized();
    LoadExportProfile(nullptr);
}

bool OutputGeneralCommonOptionsComponent::IncludeCurrentRotation() const {
    return IsInitialized() && showsRotation && rotationBox->isChecked();
}

bool OutputGeneralCommonOptionsComponent::IncludeCurrentEffects() const {
    return IsInitialized() && showsEffects && effectsBox->isChecked();
}

void OutputGeneralCommonOptionsComponent::HandleUserChange() {
    UpdateControls();
    OnOptionsChanged(true);
}

void OutputGeneralCommonOptionsComponent::LoadProfileValues(const ExportImageProfile& profile) {
    rotationBox->setChecked(profile.IncludeCurrentRotation);
    effectsBox->setChecked(profile.IncludeCurrentEffects);
}

// With a checked box in a hidden row, true for `useCurrentVisibilities` writes false, and false
// writes true.
void OutputGeneralCommonOptionsComponent::PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) {
    profile.IncludeCurrentRotation = (showsRotation || !useCurrentVisibilities) && rotationBox->isChecked();
    profile.IncludeCurrentEffects = (showsEffects || !useCurrentVisibilities) && effectsBox->isChecked();
}

void OutputGeneralCommonOptionsComponent::RefreshControls(const CustomFileList& files) {
    const bool rotationBefore = IncludeCurrentRotation(), effectsBefore = IncludeCurrentEffects();
    using namespace OutputCustomFileCurrentPropertiesHelper;
    CombinedWorkspace* workspace = Workspace();

    // One turned file among upright ones sets `differ`; files all turned alike leave it false but
    // have a first value other than the identity; all upright, or no files, hides the row.
    std::optional<CustomFlipRotation> first;
    bool differ = false;
    for (const CustomFilePtr& file : files) {
        if (!file)
            continue;
        const CustomFlipRotation flipRotation = GetCurrentFlipRotationForFile(workspace, file.get());
        if (!first)
            first = flipRotation;
        else if (flipRotation != *first)
            differ = true;
    }
    const bool rowsBefore[] = {showsRotation, showsEffects};
    showsRotation = differ || (first && !first->IsIdentity());
    showsEffects = std::ranges::any_of(
        files, [&](const CustomFilePtr& file) { return MayHaveEffectChainDataIfLoaded(workspace, file.get()); });
    rotationRow->setVisible(showsRotation);
    effectsRow->setVisible(showsEffects);
    if (rowsBefore[0] != showsRotation || rowsBefore[1] != showsEffects)
        Q_EMIT RowsShownChanged();

    // Compares effective answers, not rows: a row that appears with its box unchecked changes
    // nothing for the output, while one with its box checked turns false into true and is
    // reported.
    if (IncludeCurrentRotation() != rotationBefore || IncludeCurrentEffects() != effectsBefore)
        OnOptionsChanged(true);
}

} // namespace Vistaloom
