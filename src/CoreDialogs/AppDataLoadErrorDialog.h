// Says that something was not saved because its data file could not be read, and asks what to do about it.
#pragma once

#include "CoreDialogs/DialogBase.h"

namespace Vistaloom {

enum class AppDataLoadErrorDialogResult { None = 0, RetryLoad = 1, ForceEnable = 2 };

class AppDataLoadErrorDialog : public DialogBase {
    Q_OBJECT

public:
    explicit AppDataLoadErrorDialog(IUIManager* uiManager);

    void SetOkButtonText(const QString& text) { SetButtonText(*okButton, text); }
    AppDataLoadErrorDialogResult Result() const { return result; }

private:
    void Choose(AppDataLoadErrorDialogResult choice);

    QPushButton* okButton;
    AppDataLoadErrorDialogResult result = AppDataLoadErrorDialogResult::None;
};

/// What a blocked store holds, for the wording of the warning.
enum class BlockedData { Settings, Other };

/// The warning that comes before saving is enabled by force.
Task<bool> ConfirmForceEnable(IUIManager* uiManager, BlockedData data);

/// The dialog under the title "Error", and then the warning if it is due: ForceEnable has been confirmed.
Task<AppDataLoadErrorDialogResult> AskAboutLoadError(IUIManager* uiManager, QString message, BlockedData data);

} // namespace Vistaloom
