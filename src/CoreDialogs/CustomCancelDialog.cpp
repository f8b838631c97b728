/*
 * Sets a progress ring to the left of the body's content, and on Cancel sets the flag before it
 * emits the signal.
 */
#include "CoreDialogs/CustomCancelDialog.h"

#include "CoreComponents/ProgressRing.h"

#include <QBoxLayout>
#include <QPushButton>

namespace Vistaloom {

CustomCancelDialog::CustomCancelDialog(IUIManager* uiManager) : DialogBase(uiManager) {
    SetPreferredWidth(360);
    Body().insertWidget(0, new ProgressRing(24), 0, Qt::AlignTop);
    Body().setDirection(QBoxLayout::LeftToRight);
    Body().setStretch(1, 1);
    connect(AddButton("Cancel"), &QPushButton::clicked, this, [this] {
        isCanceled = true;
        // A slot of Canceled may delete the dialog, so this is checked before Hide uses it.
        const QPointer self(this);
        Q_EMIT Canceled();
        if (self)
            Hide();
    });
}

} // namespace Vistaloom
