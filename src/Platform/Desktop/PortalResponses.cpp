/*
 * Turns the portal's Response signals into tasks, keyed by the request's object path. Signal and
 * question may come in either order: whichever is first makes the entry in `outcomes`, and the
 * other finds it there. When the portal loses its bus name, the requests still open are settled as
 * gone.
 */
#include "Platform/Desktop/PortalResponses.h"

#include "Platform/Desktop/SessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>

namespace Vistaloom {

std::shared_ptr<PortalResponses> PortalResponses::Make() {
    // deleteLater leaves the deletion to the event loop of the object's own thread, so a release
    // elsewhere cannot destroy it while a slot runs.
    return {new PortalResponses, [](PortalResponses* responses) { responses->deleteLater(); }};
}

void PortalResponses::Subscribe() {
    const SessionBus::Interface request = SessionBus::Portal("Request");
    QDBusConnection connection = SessionBus::Connection();
    // The empty path matches any object, as no request's path is known yet; HandleResponse tells
    // them apart by it.
    connection.connect(request.Service, {}, request.Name, "Response", this, SLOT(HandleResponse(QDBusMessage)));
    connection.connect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                       {request.Service}, {}, this, SLOT(HandleOwnerChange(QString, QString, QString)));
}

Task<PortalResponses::Response> PortalResponses::AnswerTo(const QString& request) {
    TaskCompletionSource<Response>& outcome = outcomes[request];
    if (isPortalGone)
        outcome.SetResult({.IsPortalGone = true});
    return outcome.GetTask();
}

Task<std::uint32_t> PortalResponses::ResponseTo(QString request) {
    co_return (co_await AnswerTo(request)).Code;
}

void PortalResponses::HandleResponse(const QDBusMessage& response) {
    bool isNumber = false;
    const std::uint32_t code = response.arguments().value(0).toUInt(&isNumber);
    const QVariant results = response.arguments().value(1);
    outcomes[response.path()].SetResult(
        {isNumber ? code : 2U, results.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(results) : QVariantMap()});
}

void PortalResponses::HandleOwnerChange(const QString&, const QString&, const QString& newOwner) {
    // The bus gives an empty new owner when the name has none left.
    isPortalGone = newOwner.isEmpty();
    if (!isPortalGone)
        return;
    // What it had answered is kept; nothing more will come of the rest.
    for (auto& [request, outcome] : outcomes)
        outcome.SetResult({.IsPortalGone = true});
}

} // namespace Vistaloom
