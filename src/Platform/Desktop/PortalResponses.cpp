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
    bool isNumber = false;
    const std::uint32_t code = response.arguments().value(0).toUInt(&isNumber);
    outcomes[response.path()].SetResult(isNumber ? code : 2U);
}

} // namespace Vistaloom
