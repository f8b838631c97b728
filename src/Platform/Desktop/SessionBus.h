// Calls to the desktop's services. They block, connecting included, so they belong on the pool.
#pragma once

#include <QDBusConnection>
#include <QVariant>

#include <filesystem>
#include <optional>

namespace Vistaloom::SessionBus {

struct Interface {
    QString Service;
    QString Path;
    QString Name;
};

/// An interface of the desktop portal, such as "OpenURI".
Interface Portal(const QString& name);

/// The connection to the session bus of the moment. One whose bus went away, as when the session's bus was started
/// again, is made anew: the old one never comes back, and a blocking call on it would end the process.
QDBusConnection Connection();

/// The reply's arguments, or nothing when there is no bus, no such service, an error or no answer in good time.
std::optional<QVariantList> Call(const Interface& target, const QString& method, const QVariantList& arguments);

/// Calls a portal method that takes a parent window, an open file and options. Gives the object path of
/// the request, if it was accepted.
std::optional<QString> CallPortalWithFile(const QString& portal, const QString& method,
                                          const std::filesystem::path& file, const QVariantMap& options);

} // namespace Vistaloom::SessionBus
