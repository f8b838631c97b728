/*
 * Builds the dialog once and adapts it to each use. Prepare() comes first: it drops the old
 * result, applies new defaults and hides the options that the session cannot take.
 * SetHasSubfolders() then switches between the waiting row and the choices, and enables OK once
 * the answer is known. Only OK fills the result, so closing in another way leaves it empty.
 */
#include "Workspace/Files/SelectFilesDialog.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/OptionComboBox.h"
#include "CoreComponents/ProgressRing.h"
#include "CoreComponents/Toggles.h"
#include "Session/PhotoSession.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QPushButton>

namespace Vistaloom {

using enum SelectFilesAddRemoveOption;

SelectFilesDialog::SelectFilesDialog(IUIManager* uiManager)
    : DialogBase(uiManager),
      loading(Group(Row({new ProgressRing, Stretch{new Label("Looking for subfolders...")}}))),
      includeSubfolders(new CheckBox("Include subfolders")),
      addRemove(new QButtonGroup(this)) {
    QVBoxLayout* column = Column({includeSubfolders});
    const Options<SelectFilesAddRemoveOption> options{{ReplaceExisting, "Replace the open files"},
                                                      {AppendToExisting, "Add to the open files"},
                                                      {InsertBeforeCurrentFile, "Insert before the current file"},
                                                      {InsertAfterCurrentFile, "Insert after the current file"}};
    for (const auto& [option, name] : options) {
        auto* button = new RadioButton(name);
        // The option's value is the button's id, which lets ButtonFor() find the button and
        // checkedId() be cast back to the option.
        addRemove->addButton(button, static_cast<int>(option));
        column->addWidget(button);
    }
    choices = Group(column);
    Body().addWidget(loading);
    Body().addWidget(choices);

    AddClosingButton("Cancel");
    okButton = AddButton("OK", ButtonKind::Primary);
    connect(okButton, &QPushButton::clicked, this, [this] {
        // A hidden box keeps its tick from an earlier use, so the tick counts only while the box
        // is offered.
        result = {.IncludeSubfolders = !includeSubfolders->isHidden() && includeSubfolders->isChecked(),
                  .AddRemoveOption = static_cast<SelectFilesAddRemoveOption>(addRemove->checkedId())};
        Hide();
    });
}

QAbstractButton& SelectFilesDialog::ButtonFor(SelectFilesAddRemoveOption option) const {
    return *addRemove->button(static_cast<int>(option));
}

void SelectFilesDialog::Prepare(FileSelectionType selectionType, SelectFilesDialogSettings defaults,
                                const PhotoSession& session, bool replacingLoses) {
    result.reset();
    SetTitle(selectionType == FileSelectionType::Folder ? "Select folder" : "Select files");
    // Set to one fixed value so that defaults differing only in SkipDialog do not count as new and
    // overwrite the user's last choices.
    defaults.SkipDialog = SkipSelectFilesDialogOption::Never;
    // On the first call `lastDefaults` is empty and so differs from any defaults. That call
    // therefore checks a radio button, which the code below relies on when it dereferences
    // checkedButton().
    if (std::exchange(lastDefaults, defaults) != defaults) {
        includeSubfolders->setChecked(defaults.IncludeSubfolders);
        ButtonFor(defaults.AddRemoveOption).setChecked(true);
    }

    const bool hasFiles = session.CanClearSession();
    // A place in the list can be chosen only when the order is the given one and there is a file
    // to insert beside.
    const bool canInsert = session.Settings().OrderOption == OrderOption::Given && !session.FilesFiltered().empty();
    const int index = session.CurrentFileFilteredIndex();
    ButtonFor(ReplaceExisting).setVisible(hasFiles);
    ButtonFor(AppendToExisting).setVisible(hasFiles);
    ButtonFor(InsertBeforeCurrentFile).setVisible(canInsert);
    // Not offered on the last file: of 5 files, index 3 shows it (4 < 5) and index 4 does not. A
    // negative index hides it too.
    ButtonFor(InsertAfterCurrentFile)
        .setVisible(canInsert && index >= 0 && index + 1 < std::ssize(session.FilesFiltered()));
    // Runs after the visibility is set, because it moves the choice off a button that has just
    // been hidden, such as "after" when the current file is now the last. With no files open,
    // adding is hidden as well, so the choice stays as it is.
    if (hasFiles &&
        (addRemove->checkedButton()->isHidden() || (replacingLoses && ButtonFor(ReplaceExisting).isChecked())))
        ButtonFor(AppendToExisting).setChecked(true);
}

// Unknown and false both hide the subfolder box, but only unknown also hides the choices and
// disables OK.
void SelectFilesDialog::SetHasSubfolders(std::optional<bool> hasSubfolders) {
    loading->setVisible(!hasSubfolders.has_value());
    choices->setVisible(hasSubfolders.has_value());
    includeSubfolders->setVisible(hasSubfolders == true);
    okButton->setEnabled(hasSubfolders.has_value());
    if (!IsShown() || !okButton->isEnabled())
        return;
    // The arrows move the choice, and Enter takes it with OK.
    QAbstractButton* choice = addRemove->checkedButton();
    // All radio buttons can be hidden while one is still checked, as in an empty session. The
    // focus then goes to OK.
    if (choice && choice->isVisibleTo(this))
        choice->setFocus(Qt::OtherFocusReason);
    else
        okButton->setFocus(Qt::OtherFocusReason);
}

} // namespace Vistaloom
