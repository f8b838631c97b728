// Windows do not open or close windows, or end the program: they ask here, and the application does it, a moment
// later and outside the handler that asked. Interface thread.
#pragma once

#include "Launch/AppLaunchOptions.h"

#include <QObject>

class QWidget;

namespace Vistaloom {

class AppWindowingHelper : public QObject {
    Q_OBJECT

public:
    static AppWindowingHelper& Instance();

    /// The window starts with the saved settings.
    static void OpenNewWindow(const AppLaunchOptions& options = {}) {
        Q_EMIT Instance().OpenNewWindowRequested(options);
    }
    /// Closes the window that `partOfWindow` lies in. Closing the last one ends the program.
    static void CloseCurrentWindow(QWidget* partOfWindow) {
        Q_EMIT Instance().CloseCurrentWindowRequested(*partOfWindow);
    }
    static void ExitApp() { Q_EMIT Instance().ExitAppRequested(); }

Q_SIGNALS:
    void OpenNewWindowRequested(const Vistaloom::AppLaunchOptions& options);
    void CloseCurrentWindowRequested(QWidget& partOfWindow);
    void ExitAppRequested();
};

} // namespace Vistaloom
