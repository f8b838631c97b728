// Keeps a window's ordinary shortcuts off while a control in a panel or a menu has the focus, since the keys are then
// meant for that control. Escape, Alt and the function keys go on working.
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
    void FocusChanged(const QWidget* now);

    QWidget& container;
    QPointer<IUIManager> uiManager;
    QPointer<QWidget> exempt;
    CustomDeferral block;
};

} // namespace Vistaloom
