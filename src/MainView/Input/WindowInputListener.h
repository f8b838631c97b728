// Base of those who see a window's input as it comes from the system: once, and before any widget. Interface thread.
#pragma once

#include <QObject>

class QWidget;
class QWindow;

namespace Vistaloom {

class WindowInputListener : public QObject {
protected:
    explicit WindowInputListener(QWidget& partOfWindow);

    /// True keeps the event from the window.
    virtual bool HandleInput(QWindow& handle, QEvent& event) = 0;

private:
    bool eventFilter(QObject* watched, QEvent* event) final;
    void Listen();

    QWidget& window;
};

} // namespace Vistaloom
