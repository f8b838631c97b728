#pragma once

#include "CoreDialogs/DialogBase.h"
#include "Workspace/Files/SelectFilesOptions.h"

#include <optional>

class QButtonGroup;
class QCheckBox;

namespace Vistaloom {

/// Asks whether chosen files replace the list or join it, and whether subfolders count. Interface thread.
class SelectFilesDialog : public DialogBase {
    Q_OBJECT

public:
    explicit SelectFilesDialog(IUIManager* uiManager);

    /// Offers what makes sense for the session as it is now. The user's last choices stay, unless the defaults are new.
    /// `replacingLoses`: the open files hold work that replacing them would drop, so the choice starts on adding.
    void Prepare(FileSelectionType selectionType, SelectFilesDialogSettings defaults, const PhotoSession& session,
                 bool replacingLoses = false);
    /// While this is not known, the dialog only says that it is looking.
    void SetHasSubfolders(std::optional<bool> hasSubfolders);

    /// Nothing unless it was closed with OK.
    const std::optional<SelectFilesDialogSettings>& Result() const { return result; }

private:
    QAbstractButton& ButtonFor(SelectFilesAddRemoveOption option) const;

    QWidget* loading;
    QWidget* choices;
    QCheckBox* includeSubfolders;
    QButtonGroup* addRemove;
    QPushButton* okButton;
    std::optional<SelectFilesDialogSettings> lastDefaults;
    std::optional<SelectFilesDialogSettings> result;
};

} // namespace Vistaloom
