/*
 * Runs each event delivery under a guard, and gives Qt a fixed argument list.
 */
#include "AppShell/GuardedApplication.h"

#include "Platform/UnhandledException.h"

namespace Vistaloom {

namespace {

// QApplication keeps referring to these, so they must outlive it.
int argumentCount = 1;
char programName[] = "vistaloom";
char* argumentValues[] = {programName, nullptr};

} // namespace

GuardedApplication::GuardedApplication() : QApplication(argumentCount, argumentValues) {
    setApplicationDisplayName("Vistaloom");
    setDesktopFileName(programName);
    // App ends the program itself, once everything is saved.
    setQuitOnLastWindowClosed(false);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // Stays true when the delivery throws, so the event counts as handled.
    bool isHandled = true;
    RunGuarded([&] { isHandled = QApplication::notify(receiver, event); });
    return isHandled;
}

} // namespace Vistaloom
