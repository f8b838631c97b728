// The print dialog, inside its window: the destinations, the seven options and a preview of one page at a time. It
// drives the printer's states and never blocks. Interface thread.
#pragma once

#include "CoreDialogs/DialogBase.h"
#include "Printing/PrintOptions.h"

namespace Vistaloom {

class PrintDialog : public DialogBase {
    Q_OBJECT

public:
    explicit PrintDialog(IUIManager* uiManager);
    ~PrintDialog() override;
};

} // namespace Vistaloom
