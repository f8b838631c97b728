/*
 * Asks a question whose answer stays readable after closing: Show clears both results and then
 * waits in the base dialog, and only the Remove button sets them, just before it hides the dialog.
 * Closing it in another way therefore leaves the answer at no.
 */
#include "Panels/Effects/RemoveAllEffectsDialog.h"

#include "CoreComponents/Toggles.h"

#include <QBoxLayout>
#include <QPushButton>

namespace Vistaloom {

RemoveAllEffectsDialog::RemoveAllEffectsDialog(IUIManager* uiManager)
    : DialogBase(uiManager), applyToAllFiles(new CheckBox("Also remove the effects of all other files")) {
    SetTitle("Remove all effects");
    SetMessage("All effects and color options of this file will be removed. Are you sure?");
    Body().addWidget(applyToAllFiles);
    applyToAllFiles->hide();
    // What it removes is the user's work: Enter and the focus keep it, as Escape does.
    AddClosingButton("No", ButtonKind::Primary);
    yesButton = AddButton("Remove");
    connect(yesButton, &QPushButton::clicked, this, [this] {
        result = true;
        // Hiding the option does not untick the box, so a tick counts only while the option is
        // offered.
        applyToAllFilesResult = showApplyToAllFilesOption && applyToAllFiles->isChecked();
        Hide();
    });
}

void RemoveAllEffectsDialog::SetShowApplyToAllFilesOption(bool value) {
    showApplyToAllFilesOption = value;
    applyToAllFiles->setVisible(value);
}

Task<> RemoveAllEffectsDialog::Show(bool closeOnClickOutside) {
    result = applyToAllFilesResult = false;
    applyToAllFiles->setChecked(false);
    co_await DialogBase::Show(closeOnClickOutside);
}

} // namespace Vistaloom
