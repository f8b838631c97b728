// Shown while a job runs. Only its Cancel button cancels; closing it in any other way lets the job go on unseen.
#pragma once

#include "CoreDialogs/DialogBase.h"

namespace Vistaloom {

class CustomCancelDialog : public DialogBase {
    Q_OBJECT

public:
    explicit CustomCancelDialog(IUIManager* uiManager);

    bool IsCanceled() const { return isCanceled; }

Q_SIGNALS:
    void Canceled();

private:
    bool isCanceled = false;
};

} // namespace Vistaloom
