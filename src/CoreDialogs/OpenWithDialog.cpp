/*
 * Gives each program a radio button whose id is its index in the list, so that the checked id
 * leads straight back to the entry. Open sets the flag that Result reads before it hides the
 * dialog, and each new showing clears it.
 */
#include "CoreDialogs/OpenWithDialog.h"

#include "CoreComponents/PlainText.h"
#include "CoreComponents/Toggles.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QPushButton>

namespace Vistaloom {

OpenWithDialog::OpenWithDialog(IUIManager* uiManager, const QString& fileName,
                               std::vector<DesktopApplications::Application> programs)
    : DialogBase(uiManager), programs(std::move(programs)), choices(new QButtonGroup(this)) {
    SetTitle("Open with");
    // Quoted, so that a name of words such as "with space.jpg" does not run on into the sentence.
    SetMessage("Choose the program to open \"" + Isolated(fileName) + "\" with.");
    // The constructor's parameter of the same name has been moved from by now, so the loop has to
    // read the member.
    for (std::size_t i = 0; i < this->programs.size(); ++i) {
        const DesktopApplications::Application& program = this->programs[i];
        auto* choice = new RadioButton(program.IsDefault ? program.Name + " (default)" : program.Name);
        choices->addButton(choice, static_cast<int>(i));
        Body().addWidget(choice);
        choice->setChecked(i == 0);
    }
    AddClosingButton("Cancel");
    QPushButton* open = AddButton("Open", ButtonKind::Primary);
    connect(open, &QPushButton::clicked, this, [this] {
        isAccepted = true;
        Hide();
    });
    connect(this, &DialogBase::DialogShown, this, [this] { isAccepted = false; });
}

// The pointer leads into the dialog's own list, so it must not be used after the dialog has gone.
const DesktopApplications::Application* OpenWithDialog::Result() const {
    const int picked = choices->checkedId();
    return isAccepted && picked >= 0 ? &programs[static_cast<std::size_t>(picked)] : nullptr;
}

} // namespace Vistaloom
