// A call to the desktop portal only starts a request. How that ended comes later, as a signal, perhaps after the user
// has been asked. This collects those signals. Interface thread.
#pragma once

#include "Platform/Task.h"

#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include <map>

namespace Vistaloom {

class PortalResponses : public QObject {
    Q_OBJECT

public:
    /// The result may be let go of on any thread.
    static std::shared_ptr<PortalResponses> Make();

    /// Comes before the call, since the response may overtake the reply. Blocks, so it belongs on the pool.
    void Subscribe();
    struct Response {
        /// 0 for success, 1 when the user declined, 2 for another end.
        std::uint32_t Code = 2;
        /// What the request gives, such as the files chosen.
        QVariantMap Results;
        /// The portal went away, as one that crashed does, with the request unanswered: it has failed, and no user
        /// has answered it.
        bool IsPortalGone = false;
    };

    /// Takes the object path of a request.
    Task<Response> AnswerTo(const QString& request);
    Task<std::uint32_t> ResponseTo(QString request);

private:
    Q_SLOT void HandleResponse(const QDBusMessage& response);
    Q_SLOT void HandleOwnerChange(const QString& name, const QString& oldOwner, const QString& newOwner);

    std::map<QString, TaskCompletionSource<Response>> outcomes;
    /// The portal went since the request was made, maybe before its answer was asked for; a portal started again, as
    /// the bus starts it for a call, answers that call.
    bool isPortalGone = false;
};

} // namespace Vistaloom
