/*
 * Keeps the display on through D-Bus: the screen saver service is asked first, then the portal,
 * and whichever answers decides how the inhibition is ended. The asking and the ending both run on
 * the pool, so the caller never waits for the bus.
 */
#include "Platform/Desktop/DisplayRequest.h"

#include "Platform/Desktop/SessionBus.h"
#include "Platform/Pool.h"

#include <QDBusObjectPath>

namespace Vistaloom {

namespace {

/// Returns what ends the inhibition. Both block.
std::function<void()> Inhibit(const QString& reason) {
    const SessionBus::Interface screenSaver{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                            "org.freedesktop.ScreenSaver"};
    // The cookie names this inhibition, and UnInhibit must hand the same one back.
    if (const auto cookie = SessionBus::Call(screenSaver, "Inhibit", {QString("Vistaloom"), reason}))
        return [screenSaver, cookie] { SessionBus::Call(screenSaver, "UnInhibit", *cookie); };

    constexpr uint idleFlag = 8;
    const QVariantMap options{{"reason", reason}};
    if (const auto reply = SessionBus::Call(SessionBus::Portal("Inhibit"), "Inhibit", {QString(), idleFlag, options})) {
        auto request = SessionBus::Portal("Request");
        // The portal's inhibition lasts as long as its request object, so the reply's path is kept
        // for Close.
        request.Path = reply->value(0).value<QDBusObjectPath>().path();
        return [request] { SessionBus::Call(request, "Close", {}); };
    }
    // Neither service answered: the caller still gets a function it can run.
    return [] {};
}

} // namespace

CustomDeferral KeepDisplayOn(const QString& reason) {
    const auto inhibition = RunOnPool([reason] { return Inhibit(reason); });
    // The holder may let go before the desktop has answered.
    return CustomDeferral([inhibition] { inhibition.WhenCompleted([inhibition] { RunOnPool(inhibition.Result()); }); });
}

} // namespace Vistaloom
