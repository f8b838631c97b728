#include "Platform/Desktop/PortalResponses.h"

#include "Platform/Desktop/SessionBus.h"

#include <QDBusConnection>

namespace Vistaloom {

std::shared_ptr<PortalResponses> PortalResponses::Make() {
    return {new PortalResponses, [](PortalResponses* responses) { responses->deleteLater(); }};
}

void PortalResponses::Subscribe() {
    const SessionBus::Interface request = SessionBus::Portal("Request");
    SessionBus::Connection().connect(request.Service, {}, request.Name, "Response", this,
                                     SLOT(HandleResponse(QDBusMessage)));
}

void PortalResponses::HandleResponse(const QDBusMessage& response) {
    outcomes[response.path()].SetResult(response.arguments().value(0) == 0U);
}

} // namespace Vistaloom
