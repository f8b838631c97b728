// Asks before every effect of the shown file goes, and offers to clear all files when others have effects too.
// Interface thread.
#pragma once

#include "CoreComponents/Toggles.h"
#include "CoreDialogs/DialogBase.h"

namespace Vistaloom {

class RemoveAllEffectsDialog : public DialogBase {
    Q_OBJECT

public:
    explicit RemoveAllEffectsDialog(IUIManager* uiManager);

    void SetShowApplyToAllFilesOption(bool value);
    bool ShowApplyToAllFilesOption() const { return showApplyToAllFilesOption; }

    /// Each showing starts from no and an unticked box.
    Task<> Show(bool closeOnClickOutside = true);
    bool Result() const { return result; }
    /// Only with Result, and only while the option is offered.
    bool ApplyToAllFilesResult() const { return applyToAllFilesResult; }

private:
    CheckBox* applyToAllFiles;
    QPushButton* yesButton;
    bool showApplyToAllFilesOption = false;
    bool result = false;
    bool applyToAllFilesResult = false;
};

} // namespace Vistaloom
