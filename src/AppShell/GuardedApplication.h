// The application object. An exception that leaves an event handler or a slot goes to the error log, and the program
// goes on.
#pragma once

#include <QApplication>

namespace Vistaloom {

class GuardedApplication : public QApplication {
public:
    /// Qt is not shown the program's arguments, which are file names and launch options and never meant for it.
    GuardedApplication();

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace Vistaloom
