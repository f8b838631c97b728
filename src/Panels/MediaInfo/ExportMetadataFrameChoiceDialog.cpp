/*
 * Offers two radio buttons and keeps the answer for its caller to read after the dialog has
 * closed. ShowChoice presumes a cancel, and Accept is what takes that back, so closing in another
 * way needs no handler. The setters can be called in any order, as each writes the labels anew
 * from the stored values.
 */
#include "Panels/MediaInfo/ExportMetadataFrameChoiceDialog.h"

#include "CoreComponents/Toggles.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QPushButton>

namespace Vistaloom {

ExportMetadataFrameChoiceDialog::ExportMetadataFrameChoiceDialog(IUIManager* uiManager)
    : DialogBase(uiManager),
      currentFrameRadioButton(new RadioButton({})),
      firstFrameOrContainerRadioButton(new RadioButton({})) {
    SetTitle("Which frame?");
    SetMessage("This file holds several frames. Choose where the change is written.");
    auto* group = new QButtonGroup(this);
    group->addButton(currentFrameRadioButton);
    group->addButton(firstFrameOrContainerRadioButton);
    // Adding the buttons to a group selects neither, so one is checked here to make sure there is
    // an answer.
    currentFrameRadioButton->setChecked(true);
    Body().addWidget(currentFrameRadioButton);
    Body().addWidget(firstFrameOrContainerRadioButton);
    AddClosingButton("Cancel");
    okButton = AddButton("OK", ButtonKind::Primary);
    SetInitialFocus(okButton);
    connect(okButton, &QPushButton::clicked, this, &ExportMetadataFrameChoiceDialog::Accept);
    UpdateControls();
}

void ExportMetadataFrameChoiceDialog::SetCurrentFrameIndex(std::uint32_t value) {
    currentFrameIndex = value;
    UpdateControls();
}

void ExportMetadataFrameChoiceDialog::SetFrameCount(std::uint32_t value) {
    frameCount = value;
    UpdateControls();
}

void ExportMetadataFrameChoiceDialog::SetCanWriteContainerMetadata(bool value) {
    canWriteContainerMetadata = value;
    UpdateControls();
}

bool ExportMetadataFrameChoiceDialog::IsFirstFrameOrContainerSelected() const {
    return firstFrameOrContainerRadioButton->isChecked();
}

QString ExportMetadataFrameChoiceDialog::CurrentFrameText() const {
    // The index counts from zero and the text from one: index 2 of 5 frames reads "Current frame
    // (3 of 5)", and with an unknown count "Current frame (3)".
    return frameCount == 0 ? QString("Current frame (%1)").arg(currentFrameIndex + 1)
                           : QString("Current frame (%1 of %2)").arg(currentFrameIndex + 1).arg(frameCount);
}

QString ExportMetadataFrameChoiceDialog::FirstFrameOrContainerText() const {
    return canWriteContainerMetadata ? "First frame or container" : "First frame";
}

void ExportMetadataFrameChoiceDialog::UpdateControls() {
    currentFrameRadioButton->setText(CurrentFrameText());
    firstFrameOrContainerRadioButton->setText(FirstFrameOrContainerText());
}

Task<> ExportMetadataFrameChoiceDialog::ShowChoice() {
    // Reset at each showing, or an OK from the last time would still count.
    isCanceled = true;
    co_await Show(true);
}

void ExportMetadataFrameChoiceDialog::Accept() {
    // Set before hiding, so that whoever waits on ShowChoice finds the answer when it resumes.
    isCanceled = false;
    Hide();
}

void ExportMetadataFrameChoiceDialog::SelectFirstFrameOrContainer(bool value) {
    (value ? firstFrameOrContainerRadioButton : currentFrameRadioButton)->setChecked(true);
}

} // namespace Vistaloom
