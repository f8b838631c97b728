/*
 * Holds the choice of files in three radio buttons and turns it into a list on request. A change
 * of the choice, or of the session data behind it, ends in InvalidateFiles, which tells the store
 * and then the listeners; the store gets its list through GetOutputFiles. UpdateControls swaps the
 * current and selected buttons, and isUpdatingControls keeps the toggles it causes from entering
 * it again.
 */
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"

#include "CoreComponents/Layout/Rows.h"
#include "Session/PhotoSession.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace Vistaloom {

OutputFileSelectionOptionComponent::OutputFileSelectionOptionComponent(QWidget* parent)
    : QWidget(parent),
      currentButton(new QRadioButton("Current file")),
      selectedButton(new QRadioButton("Selected files")),
      allButton(new QRadioButton("All files")) {
    auto* group = new QButtonGroup(this);
    for (QRadioButton* button : {currentButton, selectedButton, allButton}) {
        group->addButton(button);
        connect(button, &QRadioButton::toggled, this, &OutputFileSelectionOptionComponent::HandleChosen);
    }
    allButton->setToolTip("All files that the filters of the window let through");
    setLayout(Column({currentButton, selectedButton, allButton}));
    currentButton->setChecked(true);
    selectedButton->hide();
}

void OutputFileSelectionOptionComponent::SetSession(PhotoSession* newSession) {
    if (newSession == session)
        return;
    // The old session's connections go first, or its signals would go on refreshing the files of
    // the new one.
    for (const auto& connection : sessionConnections)
        disconnect(connection);
    sessionConnections.clear();
    session = newSession;
    if (session) {
        const auto whenChosen = [this](OutputFileSelectionOption option) {
            return [this, option] {
                // The option is compared when the signal arrives, so a new current file while all
                // files are chosen leaves the store alone.
                if (GetOutputFileSelectionOption() == option)
                    InvalidateFiles();
            };
        };
        using enum OutputFileSelectionOption;
        sessionConnections = {
            connect(session, &PhotoSession::StorageFilesLoadedOrFiltered, this, whenChosen(All)),
            connect(session, &PhotoSession::CurrentFileChanged, this, whenChosen(Current)),
            connect(session, &PhotoSession::FilesSelected, this, whenChosen(Selected)),
        };
    }
    UpdateControls();
    InvalidateFiles();
}

void OutputFileSelectionOptionComponent::SetIsVisible(bool visible) {
    if (visible == isShown)
        return;
    // UpdateControls does nothing while this flag is off, so being shown is the moment to catch up
    // with the selection.
    isShown = visible;
    if (isShown)
        UpdateControls();
}

OutputFileSelectionOption OutputFileSelectionOptionComponent::GetOutputFileSelectionOption() const {
    using enum OutputFileSelectionOption;
    return allButton->isChecked() ? All : selectedButton->isChecked() ? Selected : Current;
}

void OutputFileSelectionOptionComponent::SetOutputFileSelectionOption(OutputFileSelectionOption option) {
    if (option == GetOutputFileSelectionOption())
        return;
    using enum OutputFileSelectionOption;
    isUpdatingControls = true;
    // Checking a button raises its change, which refreshes the files once the choice is complete.
    (option == All ? allButton : option == Selected ? selectedButton : currentButton)->setChecked(true);
    isUpdatingControls = false;
    // Runs after the flag is cleared and may correct the request: asking for the selected files
    // with one file selected ends at the current file, if the component is shown and has a
    // session.
    UpdateControls();
}

void OutputFileSelectionOptionComponent::Reset() {
    SetOutputFileSelectionOption(OutputFileSelectionOption::Current);
}

void OutputFileSelectionOptionComponent::UpdateControls() {
    if (!isShown || !session || isUpdatingControls)
        return;
    isUpdatingControls = true;
    const bool hasSelection = session->SelectedFiles().size() >= 2;
    selectedButton->setVisible(hasSelection);
    currentButton->setVisible(!hasSelection);
    // Moves a choice whose button was just hidden to the other one; with all files chosen neither
    // branch applies and the choice stays.
    if (!hasSelection && selectedButton->isChecked())
        currentButton->setChecked(true);
    else if (hasSelection && currentButton->isChecked())
        selectedButton->setChecked(true);
    isUpdatingControls = false;
}

CustomFileList OutputFileSelectionOptionComponent::GetOutputFiles() const {
    if (!session)
        return {};
    switch (GetOutputFileSelectionOption()) {
    case OutputFileSelectionOption::All: return session->FilesFiltered();
    case OutputFileSelectionOption::Selected: return session->SelectedFiles();
    // No current file gives an empty list, not a list with a null entry.
    default: return session->CurrentFile() ? CustomFileList{session->CurrentFile()} : CustomFileList();
    }
}

void OutputFileSelectionOptionComponent::InvalidateFiles() {
    fileStore.HandleFilesChanged();
    Q_EMIT FilesSelectedChanged();
}

void OutputFileSelectionOptionComponent::HandleChosen(bool checked) {
    // Of the two buttons whose state changes, the one that becomes checked speaks.
    if (!checked)
        return;
    // Returns at once when the toggle came from UpdateControls or the setter, which hold the flag.
    UpdateControls();
    InvalidateFiles();
    Q_EMIT FileSelectionOptionsChanged();
}

} // namespace Vistaloom
