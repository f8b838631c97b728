// The content of one of the menu bar's flyouts, as the window drives it.
#pragma once

#include <QWidget>

namespace Vistaloom {

class IBaseMainFlyout : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual bool IsOpen() const = 0;
    // These tell the menu that the flyout around it has opened or closed.
    virtual void Open() = 0;
    virtual void Close() = 0;

Q_SIGNALS:
    /// The menu wants its flyout closed.
    void Closed();
};

} // namespace Vistaloom
