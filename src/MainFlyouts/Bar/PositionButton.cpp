/*
 * Swaps a text button that reads the current position for a number box, and back again. A click
 * runs BeginEntry, which takes a block on the window's keys, then fills, shows and focuses the box
 * before it hides the button. Enter, Escape and a lost focus all lead to EndEntry, which lets go
 * of the block and brings the button back. The move to another file hangs on the box's Committed
 * signal and not on EndEntry.
 */
#include "MainFlyouts/Bar/PositionButton.h"

#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/TextBox.h"
#include "CoreComponents/TextButton.h"
#include "MainFlyouts/Bar/MediaInfoText.h"
#include "Platform/NumberText.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

namespace Vistaloom {

PositionButton::PositionButton(CombinedWorkspace& workspace)
    : workspace(workspace), button(new TextButton(TextRole::Quiet)) {
    setLayout(Row({button}));
    button->setToolTip("Go to a file by its number");
    connect(button, &TextButton::clicked, this, &PositionButton::BeginEntry);
    SetCompact(false);
}

void PositionButton::UpdateText() {
    const QString text = MediaInfoText::Position(workspace);
    button->SetLabel(text);
    setVisible(!text.isEmpty());
}

void PositionButton::SetCompact(bool isCompact) {
    button->SetRole(isCompact ? TextRole::Small : TextRole::Quiet);
    // Beside the name it is the name that gives way.
    setSizePolicy(isCompact ? QSizePolicy::Maximum : QSizePolicy::Fixed, QSizePolicy::Maximum);
}

void PositionButton::CreateBox() {
    box = new TextBox;
    box->setAccessibleName("File number");
    box->SetWidthInDigits(6);
    box->SetTakesNumbersOnly();
    box->installEventFilter(this);
    layout()->addWidget(box);

    connect(box, &TextBox::Committed, this, [this](const QString& text) {
        // People count the files from 1 and the index starts at 0, so 5 goes to index 4. A typed 0
        // is first raised to 1 and gives index 0, not -1.
        if (const auto number = ParseInteger<std::int32_t>(text))
            workspace.Navigation().ShowPictureAtIndex(std::max(*number, 1) - 1);
    });
    connect(box, &TextBox::returnPressed, this, [this] {
        EndEntry();
        if (workspace.CurrentViewMode() != UIMediaViewModeOption::Grid)
            workspace.ToggleMainMenu(false);
    });
}

void PositionButton::BeginEntry() {
    if (workspace.Session().FilesFiltered().empty())
        return;
    if (!box)
        CreateBox();
    keyBlock = workspace.BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType::AllExceptEscapeAltFunction);
    box->SetStoredText(MediaInfoText::PositionNumber(workspace));
    box->show();
    box->setFocus();
    box->selectAll();
    button->hide();
}

void PositionButton::EndEntry() {
    keyBlock = {};
    // Hidden with the focus, it would pass that to the next button, which Space would then press.
    box->clearFocus();
    box->hide();
    button->show();
}

bool PositionButton::eventFilter(QObject*, QEvent* event) {
    // A popup that takes the focus, such as a context menu of the box, does not end the entry.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // Queued, so that the check runs once the focus has settled: if the box has it back by
        // then, the entry goes on. The clearFocus in EndEntry also leads here, and the second
        // EndEntry then finds nothing left to undo.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!box->hasFocus())
                    EndEntry();
            },
            Qt::QueuedConnection);
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        box->setText({}); // No number, so leaving the box goes nowhere.
        FocusKeyBlock::LetGoOfKeys(*box);
        EndEntry();
        return true;
    }
    return false;
}

} // namespace Vistaloom
