// Keeps a window's ordinary shortcuts off while a control in a panel or a menu has the focus, since the keys are then
// meant for that control. Escape, Alt and the function keys go on working.
//
// A control that is disabled while it has the focus, as a button does while the work that it started runs, keeps the
// keys too: Qt would hand them on to the next control of the window, a button of the top bar or the picture. The
// container holds them, with the shortcuts still off, and gives them back to the control once it is enabled again,
// unless the user has put the focus elsewhere meanwhile.
#pragma once

#include "Platform/CustomDeferral.h"

#include <QPointer>
#include <QWidget>

namespace Vistaloom {

class IUIManager;

class FocusKeyBlock : public QObject {
    Q_OBJECT

public:
    /// Belongs to `container`. The focus on the container itself, or within `exempt`, blocks nothing.
    FocusKeyBlock(QWidget& container, IUIManager& uiManager, QWidget* exempt = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsControl(const QWidget* widget) const;
    void FocusChanged(QWidget* now);
    void Follow(QWidget* newControl);
    /// The focused control was disabled: the container holds the keys for it.
    void HoldKeys();
    void UpdateBlock();

    QWidget& container;
    QPointer<IUIManager> uiManager;
    QPointer<QWidget> exempt;
    CustomDeferral block;
    QPointer<QWidget> control; // The one that had the keys last.
    bool isHolding = false;
};

} // namespace Vistaloom
