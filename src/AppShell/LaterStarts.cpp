#include "AppShell/LaterStarts.h"

#include "AppShell/App.h"
#include "Launch/AppLaunchOptions.h"
#include "Platform/Desktop/SingleInstance.h"

namespace Vistaloom {

void TakeLaterStarts(App& app, SingleInstance& instance) {
    QObject::connect(&instance, &SingleInstance::Invoked, &app, [&app](const Invocation& invocation) {
        app.DoLaunch(CreateLaunchOptions(invocation.Arguments, invocation.CurrentFolder));
    });
    // A window opened while the question stands would hide it, and "Close anyway" would close it unasked: the start
    // waits, told that the program is closing, as during an end.
    QObject::connect(&app, &App::AskingToEnd, &instance, &SingleInstance::Close);
    QObject::connect(&app, &App::KeptOpen, &instance, [&app, &instance] {
        if (!app.IsAskingToEnd())
            instance.Resume();
    });
    QObject::connect(&app, &App::Exiting, &instance, &SingleInstance::Close);
}

} // namespace Vistaloom
